#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The SAT functions, numbered as the first two digits of their return codes.
enum class FuncaoSAT {
    AtivarSAT = 4,
    ComunicarCertificadoICPBRASIL = 5,
    EnviarDadosVenda = 6,
    CancelarUltimaVenda = 7,
    ConsultarSAT = 8,
    TesteFimAFim = 9,
    ConsultarStatusOperacional = 10,
    ConsultarNumeroSessao = 11,
    ConfigurarInterfaceDeRede = 12,
    AssociarAssinatura = 13,
    AtualizarSoftwareSAT = 14,
    ExtrairLogs = 15,
    BloquearSAT = 16,
    DesbloquearSAT = 17,
    TrocarCodigoDeAtivacao = 18,
    ConsultarUltimaSessaoFiscal = 19,
};

QString NomeFuncaoSAT(FuncaoSAT funcao);

// The operational status (ConsultarStatusOperacional).
struct StatusSAT {
    QString NSERIE, TIPO_LAN, LAN_IP, LAN_MAC, LAN_MASK, LAN_GW, LAN_DNS_1, LAN_DNS_2;
    QString STATUS_LAN, NIVEL_BATERIA, MT_TOTAL, MT_USADA;
    QDateTime DH_ATUAL;
    QString VER_SB, VER_LAYOUT;
    QString ULTIMO_CF_E_SAT, LISTA_INICIAL, LISTA_FINAL;
    QDateTime DH_CFE, DH_ULTIMA;
    QDate CERT_EMISSAO, CERT_VENCIMENTO;
    int ESTADO_OPERACAO = 0; // 0 unblocked, 1 SEFAZ, 2 taxpayer, 3 autonomous, 4 deactivation

    static QString TextoEstadoOperacao(int estado);
};

// One answer of the SAT, read from its pipe-separated text.
struct RespostaSAT {
    QString RetornoStr;
    QStringList RetornoLst;
    int numeroSessao = 0;
    int codigoDeRetorno = 0; // EEEEE as a number: 6000 = CF-e issued
    int CCCC = 0;            // alert or rejection code of sales, cancellations and association
    QString mensagemRetorno;
    QString cod, mensagemSEFAZ;

    // Sale and cancellation (and TesteFimAFim)
    QByteArray arquivoCFeSAT; // the returned XML, already decoded from Base64
    QDateTime timeStamp;
    QString chaveConsulta; // "CFe" + 44 digits
    double valorTotalCFe = 0;
    QString CPFCNPJValue;
    QString assinaturaQRCODE;
    QString numDocFiscal;

    QByteArray CSR;        // AtivarSAT, ICP-Brasil
    QByteArray arquivoLog; // ExtrairLogs, decoded
    StatusSAT status;      // ConsultarStatusOperacional

    bool Sucesso() const { return codigoDeRetorno > 0 && codigoDeRetorno % 1000 == 0; }
    // "code - message", with the rejection code and the SEFAZ message when present.
    QString Descricao() const;

    // Reads the answer of `funcao` called with session `sessao`. Throws ErroSAT when the
    // text is empty, malformed, of another session, or a success without its contents.
    static RespostaSAT Le(const QString& texto, FuncaoSAT funcao, int sessao);
};
