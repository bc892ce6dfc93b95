#pragma once

// The client of the maker's web service: JSON answers over HTTP on port 20000 (20001 for
// the NF-e application service). Every failure is told through the operation's result
// record (Codigo 404 and the offline text), never thrown, except by ConsultaXSD. After a
// request that got no usable answer the server counts as offline for the life of the
// object: the operations that honour that state then send nothing and keep their last
// record, until StatusServidor succeeds.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

struct TRetornoPadrao {
    int Codigo = 0;
    QString Mensagem;
    QString Erro; // why a request got no usable answer (for the log and the screens); empty otherwise
};

struct TRetornoVersaoURLs {
    int codigo = 0;
    QString Mensagem;
    QString Versao;
    QString Erro;
};

struct TRetornoXSD {
    int Codigo = 0;
    QString Mensagem;
    QString Tipo;
    QString Versao;
};

struct TContingencia {
    int Codigo = 0;
    QString Mensagem;
    QString UF;
    QString Contingencia;
    QString Erro;
};

// Cloud and FTP credentials of the installation: kept in memory only, never logged.
struct TRetornoDropBox {
    int Codigo = 0;
    QString Mensagem;
    QString Modelo;
    QString ClientID;
    QString ClientSecret;
    QString Token;
    QString G_Clientid;
    QString G_ClientSecret;
    QString G_TokenCode;
    QString G_AccessToken;
    QString G_RefreshToken;
    QString FtpHost;
    QString FtpPorta;
    QString FtpUsuario;
    QString FtpSenha;
    QString Erro;
};

enum class TTipoImagem { Bmp, Jpg, Jpeg, Png };

// The further operations of the service, each with its path (and port) as the service
// publishes them; they follow the same request pattern.
enum class OperacaoBuscaFiscal {
    ADMAtendimentos,
    ADMBkpFalha,
    ADMCadastraAtualizaCLiente,
    ADMCOnsultaBkps,
    ADMConsultaTitulos,
    ADMDadosCliente,
    ADMDataIMG,
    ADMMensagem,
    ADMObtemBoleto,
    ADMResponsavelTecinico,
    ADMTokenWPP,
    APPConsultaConfiguracoes,
    APPConsultaNotas,
    APPConsultaPedidos,
    APPEnviaConfiguracoes,
    APPEnviaCertificado,
    APPStatusEnviado,
    ATUVerifica,
    VerificaAtualizacao,
    BaixaAcessoRemoto,
    BaixaCEST,
    BaixaIBPT,
    BaixaPopUp,
    BaixarCMED,
    BaixaRelatorio,
    BaixaScripts,
    BKPConsulta,
    BKPConsultaCliente,
    BKPEcluiBackupID,
    BKPExcluiBackups,
    BKPLogBackup,
    BkpRegistra,
    BuscaImagens,
    ConsultaCNPJ,
    ConsultaServicos,
    ConsultaTributacao,
    QvConteudoWhere,
    QvLojaCadastraAdicionais,
    QvLojaCadastraGrupos,
    QvLojaCadastraProduto,
    QvLojaConsultaAssinante,
    QvLojaEnviaImagem,
    QvLojaLimpaTabelas,
    QvLojaObtemPedidos,
    QvLojaPedidoIntegrado,
    QvTributos_EnviaXmls,
    EnviodeOS,
    ExecutouScripts,
    REMOTO_Download,
    REMOTO_Versao,
    VerificaVersaoRelatorios,
};

struct DescricaoOperacao {
    const char* Nome;
    const char* Caminho;
    bool PortaAplicativo; // served on the NF-e application port (20001)
};
const DescricaoOperacao& Descricao(OperacaoBuscaFiscal operacao);

// ConsultaXSD's failure (no answer, an answer that is not JSON, no server configured).
class ErroBuscaFiscal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TTBuscaFiscal {
public:
    static constexpr const char* TextoOffline = "Servidor OFFLINE";
    static constexpr const char* TextoOfflineURLs = "Servidor Offline";
    static constexpr const char* TextoSemArquivo = "Nenhum arquivo localizado";
    static constexpr const char* TextoNaoConfigurado = "Servidor do fabricante não configurado.";

    // The service's host ("name", "http://name" or "https://name"); empty: no service, and
    // every operation answers 404 without a request.
    void SetServidor(const QString& servidor) { m_servidor = servidor.trimmed(); }
    void SetPorta(int porta) { m_porta = porta; }
    void SetPortaAplicativo(int porta) { m_portaAplicativo = porta; }
    void SetTimeoutRequisicoes(int milissegundos) { m_timeout = milissegundos > 0 ? milissegundos : 2000; }
    // PEM bundle for an https address; empty = the system's.
    void SetArquivoCA(const QString& arquivo) { m_arquivoCA = arquivo; }
    const QString& Servidor() const { return m_servidor; }
    int TimeoutRequisicoes() const { return m_timeout; }
    bool Configurado() const { return !m_servidor.isEmpty(); }
    // The server status flag: on at first, off after a request without a usable answer.
    bool ServidorOnline() const { return m_online; }

    // Download folders of the further operations.
    QString Diretorio, DiretorioAtualizacao, DiretorioCest, DiretorioIbpt, DiretorioPopUp, DiretorioRelatorio,
        DiretoriScripts, NomeArquivoAtualizacao;
    TTipoImagem ExtensaoDaImagem = TTipoImagem::Jpg;
    void SetDiretorio(const QString& pasta) { Diretorio = pasta; }
    void SetDiretorioAtualizacao(const QString& pasta) { DiretorioAtualizacao = pasta; }
    void SetDiretorioCest(const QString& pasta) { DiretorioCest = pasta; }
    void SetDiretorioIbpt(const QString& pasta) { DiretorioIbpt = pasta; }
    void SetDiretorioPopUp(const QString& pasta) { DiretorioPopUp = pasta; }
    void SetDiretorioRelatorio(const QString& pasta) { DiretorioRelatorio = pasta; }
    void SetDiretoriScripts(const QString& pasta) { DiretoriScripts = pasta; }
    void SetExtensaoDaImagem(TTipoImagem tipo) { ExtensaoDaImagem = tipo; }
    void SetNomeArquivoAtualizacao(const QString& nome) { NomeArquivoAtualizacao = nome; }

    // GET "/api/urlsefaz/versao": key "versao".
    const TRetornoVersaoURLs& ADMConsultaVersaoURLSefaz();
    // GET "/api/urlsefaz/baixar": on 200 the body is written to `arquivo` (whole, or the file
    // stays as it was), Codigo 200 and the status text; otherwise 404 and "Nenhum arquivo localizado".
    const TRetornoPadrao& ADMBaixarURLsSefaz(const QString& arquivo);
    // GET "/api/xsdversao/" + type: key "versao". Throws ErroBuscaFiscal when no answer
    // came (the server status flag is left as it was).
    const TRetornoXSD& ConsultaXSD(const QString& tipo);
    // GET "/api/consultacontingencia/" + state: keys "UF" and "CONTINGENCIA".
    const TContingencia& ADMContingencia(const QString& uf);
    // GET "/api/dropbox/token/" + client code, sent whatever the server status flag.
    const TRetornoDropBox& ADMTokenDropBox(const QString& codigoCliente);
    // POST "/status"; sent whatever the flag, and a success turns it back on.
    const TRetornoPadrao& StatusServidor();

    // The further operations: a GET with the arguments appended to the path (each one
    // percent-encoded), a POST of a body, an upload of a file as
    // "application/octet-stream", and a download written whole to `destino`.
    const TRetornoPadrao& Consulta(OperacaoBuscaFiscal operacao, const QStringList& argumentos = {});
    const TRetornoPadrao& Envia(OperacaoBuscaFiscal operacao, const QByteArray& corpo,
                                const QByteArray& tipoConteudo = "application/json; charset=utf-8",
                                const QStringList& argumentos = {});
    const TRetornoPadrao& EnviaArquivo(OperacaoBuscaFiscal operacao, const QString& arquivo,
                                       const QStringList& argumentos = {});
    const TRetornoPadrao& BaixaArquivo(OperacaoBuscaFiscal operacao, const QString& destino,
                                       const QStringList& argumentos = {});

    // The last result of each family.
    TRetornoVersaoURLs RetornoVersaoURLs;
    TRetornoPadrao RetornoPadrao;
    TRetornoXSD RetornoXSD;
    TContingencia RetornoContingencia;
    TRetornoDropBox RetornoDropBox;

    // The text in UTF-8 with every byte other than A–Z, a–z, 0–9 and ! ' ( ) * - . _ ~
    // written "%XX" (upper-case hexadecimal).
    static QString CodificaUrl(const QString& texto);

private:
    struct Resposta;
    QString Url(const QString& caminho, const QStringList& argumentos = {},
                bool portaAplicativo = false) const;
    Resposta Requisita(const char* operacao, const QByteArray& metodo, const QString& url,
                       const QByteArray& corpo = {}, const QByteArray& tipo = {});
    bool Suspenso() const { return !m_online; }
    const TRetornoPadrao& Baixa(const char* operacao, const QString& url, const QString& destino);
    const TRetornoPadrao& Padrao(const char* operacao, const QByteArray& metodo, const QString& url,
                                 const QByteArray& corpo, const QByteArray& tipo);

    QString m_servidor;
    int m_porta = 20000;
    int m_portaAplicativo = 20001;
    int m_timeout = 2000;
    QString m_arquivoCA;
    bool m_online = true;
};
