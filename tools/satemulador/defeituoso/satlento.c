/* A slow SAT for the crash tests: every function goes to the emulator library named by
   SATLENTO_EMULADOR (loaded on first use); after the emulator answers EnviarDadosVenda, the
   file named by SATLENTO_MARCA is created when set, and the call then waits SATLENTO_ESPERA
   seconds before handing the answer back, so a test can end the caller in between. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static void* emulador(const char* nome) {
    static void* biblioteca;
    if (!biblioteca) {
        const char* caminho = getenv("SATLENTO_EMULADOR");
        biblioteca = caminho ? dlopen(caminho, RTLD_NOW | RTLD_LOCAL) : NULL;
        if (!biblioteca)
            return NULL;
    }
    return dlsym(biblioteca, nome);
}

#define REPASSA(nome, parametros, argumentos)                                                                \
    char* nome parametros {                                                                                  \
        char* (*f) parametros = (char* (*) parametros)emulador(#nome);                                       \
        return f ? f argumentos : NULL;                                                                      \
    }

REPASSA(AtivarSAT, (int s, int sub, char* c, char* cnpj, int uf), (s, sub, c, cnpj, uf))
REPASSA(ComunicarCertificadoICPBRASIL, (int s, char* c, char* cert), (s, c, cert))
REPASSA(CancelarUltimaVenda, (int s, char* c, char* chave, char* dados), (s, c, chave, dados))
REPASSA(ConsultarSAT, (int s), (s))
REPASSA(TesteFimAFim, (int s, char* c, char* dados), (s, c, dados))
REPASSA(ConsultarStatusOperacional, (int s, char* c), (s, c))
REPASSA(ConsultarNumeroSessao, (int s, char* c, int n), (s, c, n))
REPASSA(ConfigurarInterfaceDeRede, (int s, char* c, char* dados), (s, c, dados))
REPASSA(AssociarAssinatura, (int s, char* c, char* cnpj, char* assinatura), (s, c, cnpj, assinatura))
REPASSA(AtualizarSoftwareSAT, (int s, char* c), (s, c))
REPASSA(ExtrairLogs, (int s, char* c), (s, c))
REPASSA(BloquearSAT, (int s, char* c), (s, c))
REPASSA(DesbloquearSAT, (int s, char* c), (s, c))
REPASSA(TrocarCodigoDeAtivacao, (int s, char* c, int opcao, char* novo, char* conf), (s, c, opcao, novo, conf))
REPASSA(ConsultarUltimaSessaoFiscal, (int s, char* c), (s, c))

char* EnviarDadosVenda(int s, char* c, char* dados) {
    char* (*f)(int, char*, char*) = (char* (*)(int, char*, char*))emulador("EnviarDadosVenda");
    char* resposta = f ? f(s, c, dados) : NULL;
    const char* marca = getenv("SATLENTO_MARCA");
    if (marca) {
        FILE* arquivo = fopen(marca, "w");
        if (arquivo) {
            fputs(resposta ? resposta : "", arquivo);
            fclose(arquivo);
        }
    }
    const char* espera = getenv("SATLENTO_ESPERA");
    if (espera)
        sleep((unsigned)atoi(espera));
    return resposta;
}
