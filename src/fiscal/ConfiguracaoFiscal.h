#pragma once

#include <QByteArray>
#include <QString>

// How the CF-e receipt is laid out and where it goes.
struct ConfiguracaoExtrato {
    bool ESCPOS = false; // thermal printer through ACBrPosPrinter1; else the report engine
    bool ImprimeEmUmaLinha = false;
    bool QRCodeLateral = true; // QR code beside the text
    bool ChaveEmUmaLinha = true;
    bool MostraPreview = false; // report form: preview instead of printing
    QString Impressora;         // printer name (report form) or port
    QString Logo;               // an existing picture file, else empty
    QString Sistema;            // the software-identification line at the foot
    int CasasQuantidade = 3;
    QString MascaraQuantidade = QStringLiteral("#,###0.000");
    // Paper and margins of the report form, in millimetres.
    double Largura = 302, Topo = 0.51, Fundo = 0.6, Esquerda = 0.8, Direita = 0.8;
};

// The store's IBS/CBS settings: the default CST and class of a product that names none,
// and the rates in percent (the 2026 test rates by default).
struct ConfiguracaoIBSCBS {
    bool Ativo = true;
    QString CST = QStringLiteral("000");
    QString cClassTrib = QStringLiteral("000001");
    double pCBS = 0.9, pIBSUF = 0.1, pIBSMun = 0;
};

// The NFC-e settings read with the fiscal configuration and kept for issuing NFC-e.
struct ConfiguracaoNFCe {
    QString UF, Ambiente;
    bool Offline = false; // emission form: offline while ContingenciaAtual is "SIM"
    QString SenhaCertificado, ArquivoCertificado, NumeroSerieCertificado;
    QByteArray DadosCertificado; // when the certificate is kept in the database
    QString CSC, IdCSC;
    int VersaoQR = 2; // 2 (with the CSC) or 3
    ConfiguracaoIBSCBS IBSCBS;
    int SSLLib = 0, CryptLib = 0, HttpLib = 0, XmlSignLib = 0, SSLType = 0;
    QString PastaInutilizadas, PastaVendas, PastaSchemas, PastaPDF, PastaEvento;
    QString VersaoXSD;
    QString LayoutDANFE, LayoutEvento, LayoutInutilizacao;
    QString Logo;
    QString FusoHorario;
    bool RemoveAcentos = true;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    int TimeOutMs = 5000, Tentativas = 10;
};

// The values the fiscal configuration keeps for the session.
struct ConfiguracaoFiscal {
    QString OFFLINE;
    QString PERGQTDE, CONFPIS, DAVAUTO, APLICACAO;
    QString AMBIENTE, RotuloAmbiente;
    QString IMPRESSORA, CODIFICACAO, VIAS, REGIME, LOGOTIPO, UF, MOSTRAIMPRESSAO, IDTOKEN, TOKEN;
    QString Serie;
    int NumeroCaixa = 0;
    QString NomeCaixa;
    QString RazaoSocial;
    QString TituloPainel;
    QString Legenda;
    ConfiguracaoExtrato Extrato;
    ConfiguracaoNFCe NFCe;

    bool EhCFe() const { return APLICACAO == QLatin1String("SAT") || APLICACAO == QLatin1String("MFE"); }
};
