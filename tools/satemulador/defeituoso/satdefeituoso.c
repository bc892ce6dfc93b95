/* A broken SAT library for the tests of the SAT layer: every function answers the
   text in SATDEFEITUOSO_RESPOSTA, or a null pointer when it is not set; a leading
   "*" stands for the session number of the call. ConsultarNumeroSessao answers
   SATDEFEITUOSO_SESSAO_PERDIDA when set, "*" standing for the session asked about. Built a second time
   without EnviarDadosVenda, as a library that lacks a function. */
#include <stdio.h>
#include <stdlib.h>

static char buffer[65536];

static char* resposta_de(const char* variavel, int sessao) {
    const char* texto = getenv(variavel);
    if (!texto || texto[0] != '*')
        return (char*)texto;
    snprintf(buffer, sizeof buffer, "%d%s", sessao, texto + 1);
    return buffer;
}

static char* resposta(int sessao) {
    return resposta_de("SATDEFEITUOSO_RESPOSTA", sessao);
}

#define FUNCAO(nome, ...)                                                                                    \
    char* nome(__VA_ARGS__) {                                                                                \
        return resposta(s);                                                                                  \
    }

FUNCAO(AtivarSAT, int s, int sub, char* c, char* cnpj, int uf)
FUNCAO(ComunicarCertificadoICPBRASIL, int s, char* c, char* cert)
#ifndef SEM_ENVIAR_DADOS_VENDA
FUNCAO(EnviarDadosVenda, int s, char* c, char* dados)
#endif
FUNCAO(CancelarUltimaVenda, int s, char* c, char* chave, char* dados)
FUNCAO(ConsultarSAT, int s)
FUNCAO(TesteFimAFim, int s, char* c, char* dados)
FUNCAO(ConsultarStatusOperacional, int s, char* c)
char* ConsultarNumeroSessao(int s, char* c, int n) {
    return getenv("SATDEFEITUOSO_SESSAO_PERDIDA") ? resposta_de("SATDEFEITUOSO_SESSAO_PERDIDA", n)
                                                  : resposta(s);
}
FUNCAO(ConfigurarInterfaceDeRede, int s, char* c, char* dados)
FUNCAO(AssociarAssinatura, int s, char* c, char* cnpjs, char* assinatura)
FUNCAO(AtualizarSoftwareSAT, int s, char* c)
FUNCAO(ExtrairLogs, int s, char* c)
FUNCAO(BloquearSAT, int s, char* c)
FUNCAO(DesbloquearSAT, int s, char* c)
FUNCAO(TrocarCodigoDeAtivacao, int s, char* c, int opcao, char* novo, char* conf)
FUNCAO(ConsultarUltimaSessaoFiscal, int s, char* c)
