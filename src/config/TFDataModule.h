#pragma once

#include "balanca/Balanca.h"
#include "config/TabelaMemoria.h"
#include "leitor/LeitorSerial.h"
#include "platform/nuvem/QvDropBox.h"
#include "platform/rede/Download.h"
#include "platform/rede/EnvioEmail.h"
#include "platform/servicos/TTBuscaFiscal.h"
#include "posprinter/ImpressoraPos.h"
#include "sat/SAT.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

// E-mail settings of the back office (TBPARAMETROS); the password goes only to ACBrMail1.
struct ConfigEmailNFe {
    QString NFEUSUARIO; // sender account
    QString NFESMTP;
    QString NFEPORTA;
    QString NFEMENSAGEM;
    QString NFESSL; // "SIM" = implicit TLS
    QString NFETLS; // "SIM" = STARTTLS
    QString CNPJXML;
    QString CNPJX;
    QString EMAILNFCE;
};

// The sale a promissory note is printed for; the printing routine fills it.
struct DadosPromissoria {
    QString CPF;
    QString NomeCliente;
    QString CFE;
    QDate DATA;
    double VALOR = 0;
};

// The maker's web-service answers the schema update needs: the current schema version of a
// document type (ConsultaXSD; a failure to get an answer throws) and the installation's
// cloud credentials (ADMTokenDropBox). Start-up wires them to the service client; while
// they are empty the schema update does nothing.
struct VersaoSchemas {
    int Codigo = 0;
    QString Versao;
};
struct CredenciaisNuvem {
    int Codigo = 0;
    QString ClientID;
    QByteArray ClientSecret;
    QByteArray Token;
};
struct ServicoSchemas {
    std::function<VersaoSchemas(const QString& tipo)> ConsultaXSD;
    std::function<CredenciaisNuvem()> TokenDropBox;
};

// The device-and-service data module. Start-up calls DataModuleCreate once.
class TFDataModule : public QObject {
    Q_OBJECT
public:
    TFDataModule();

    // Computes SenhaADM for today and tidies the maker's updater copies.
    void DataModuleCreate();

    // The daily administrator password: prefix + the digits of N × multiplier, N being
    // the day and month written DDMM and read as an integer (5 March gives 503).
    static QString CalculaSenhaADM(const QDate& dia, const QString& prefixo, qint64 multiplicador);
    // Prefix and multiplier come from "Conexao.ini", section "Administrador".
    static QString PrefixoSenhaADM();
    static qint64 MultiplicadorSenhaADM();

    // Ends the updater copies "CorvantiUpdateQv[1-9].exe" that are running and deletes
    // them, then starts "QvUpdatePDV.exe" when it exists and is not running. Errors are
    // logged and swallowed.
    void HigieneAtualizador();

    // Sets up the receipt printer for a job and activates it. The baud text must be a whole
    // number (empty keeps the speed); a model name other than the six known ones keeps the
    // model in use. Activation errors (PosPrinter::ErroImpressora) reach the caller.
    void CarregaConfigImpressao(const QString& porta, const QString& modelo, const QString& baud);
    // Kicks the cash drawer through the thermal printer on `porta`, with the program-wide
    // drawer model and baud rate: the printer is configured as for any receipt, activated,
    // sent the drawer command and deactivated again (also when it fails). Throws the
    // printer's error.
    void AbreGavetaPelaPorta(const QString& porta);

    // Loads the e-mail settings from the first row of TBPARAMETROS and sets up ACBrMail1.
    void ConfiguraEmail();

    // Downloader events; each one ends in the signal ProgressoDownload.
    void FACBrDownloadHookStatus(Rede::EstadoDownload estado, qint64 recebidos, qint64 total);
    void FACBrDownloadHookMonitor(const Rede::ProgressoDownload& progresso);
    void FACBrDownloadAfterDownload();
    // Downloads through FACBrDownload; the progress bar is hidden at the end, also when the
    // download fails (the error reaches the caller).
    void BaixaArquivo(const QString& url, const QString& destino);

    // The maker's web service from "PARAM.ini" [FABRICANTE]: Servidor (host, or an
    // "http://" or "https://" address; empty = no service), Porta (20000), PortaNFe (20001),
    // TimeoutRequisicoes (2000 ms), ArquivoCA (authorities for https; empty = the system's).
    // Read at each use, so a changed setting needs no restart; the offline state is kept.
    void ConfiguraBuscaFiscal();
    // The installation's client code at the maker: [FABRICANTE] CodigoCliente.
    static QString CodigoCliente();
    // Asks the maker's service for the cloud credentials and, when it answers 200, hands
    // them to QvDropBox1 (kept in memory only).
    void ConfiguraDropBox();

    // Variables of the promissory-note report; an unknown name gives an invalid value.
    QVariant frxReport2GetValue(const QString& nome) const;

    // The shared devices and services.
    PosPrinter::ImpressoraPos ACBrPosPrinter1;
    SAT ACBrSAT1;
    Balanca ACBrBAL1;
    LeitorSerial ACBrLCB1;
    Rede::EnvioEmail ACBrMail1{Rede::ConfigSmtp{}};
    Rede::Download FACBrDownload;
    TTBuscaFiscal TBuscaFiscal1;
    Nuvem::TQvDropBox QvDropBox1;
    ServicoSchemas ServicoFabricante;

    // In-memory tables feeding printed documents.
    TabelaMemoria CdsParc;
    TabelaMemoria cdsImpre;

    ConfigEmailNFe EmailNFe;
    DadosPromissoria Promissoria;

    QString SenhaADM;
    QString ImpressoraConfigurada = "NAO"; // "SIM" once CarregaConfigImpressao ran
    bool Catraca = false;
    QString XMLCatraca;
    bool UsarMesaComoComanda = false;
    QString ModeloCatraca; // "ctHenry" or "ctBlantech"
    bool ConfirmouOK = false;
    bool EnviaContingencias = false;
    int idVendax = 0;
    int IdVendaSelecionada = 0; // the sale the sales list has RecriaXMLSefaz issue again

signals:
    // The sale screen's progress bar (Progressbar1) and its status text; may be emitted
    // from the downloading thread.
    void ProgressoDownload(bool visivel, int posicao, int maximo, const QString& texto);

private:
    void LigaDownload();
};
