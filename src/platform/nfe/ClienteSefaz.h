#pragma once

#include "platform/nfe/CertificadoNFe.h"
#include "platform/nfe/ErroNFe.h"
#include "platform/nfe/LeituraNFe.h"
#include "platform/rede/CertificadoCliente.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

// The six NFC-e web services of SEFAZ (layout 4.00): SOAP 1.2 over HTTPS with the A1 as
// the TLS client certificate. Every call answers a typed result with SEFAZ's cStat; a call
// that gets no usable answer throws ErroSefaz.
//
// For the sales screens and the pending-sales routines:
//   ClienteSefaz sefaz(ClienteSefaz::Opcoes{...}, enderecos, certificado);
//   sefaz.StatusServico().EmOperacao();
//   sefaz.Autoriza(nfeAssinada)  -> cStat 100 with protNFe, or the rejection
//   sefaz.ConsultaProtocolo(chave) -> 100 with protNFe (and the events), 217 unknown, ...
//   sefaz.Cancela(chave, nProt, justificativa, dhEvento) -> 135/155 with procEventoNFe
//   sefaz.Inutiliza(ano, serie, inicial, final, justificativa) -> 102 with procInutNFe
namespace Sefaz {

enum class Servico {
    StatusServico,
    Autorizacao,
    RetAutorizacao,
    ConsultaProtocolo,
    RecepcaoEvento,
    Inutilizacao
};

// The address key of the web-service list and the SOAP service name.
QString Chave(Servico s);
QString NomeSoap(Servico s);

// The addresses of one state and environment.
struct Enderecos {
    QMap<Servico, QString> Servicos;
    QString ConsultaQR, UrlChave;
    QString Endereco(Servico s) const;
};

// The addresses of `uf` in `tpAmb` (1 production, 2 homologation) from `arquivoIni` (sections
// "UF_amb"), each key replaced by the one of `arquivoLocal` when that file has it. Throws
// ErroNFe when the state is missing or an address is not an https:// address.
Enderecos LeEnderecos(const QString& arquivoIni, const QString& arquivoLocal, const QString& uf, int tpAmb);

// The IBGE code of a state ("SP" → 35); 0 when unknown.
int CodigoUF(const QString& uf);

enum class TipoFalha {
    Comunicacao, // no answer: time-out, refused, dropped, unreachable, HTTP 4xx/5xx
    Resposta     // an answer that is not what the service must answer
};

// A call that got no usable answer. The text starts with the code the transmission routine
// reads (WinINet-style "12002 - " time-out, "12029 - " refused, "12007 - " host not found,
// "12030 - " dropped, "HTTP: 503", ...) followed by the message for the operator.
class ErroSefaz : public ErroNFe {
public:
    ErroSefaz(TipoFalha tipo, const QString& mensagem) : ErroNFe(mensagem), m_tipo(tipo) {}
    TipoFalha Tipo() const { return m_tipo; }
    bool Comunicacao() const { return m_tipo == TipoFalha::Comunicacao; }

private:
    TipoFalha m_tipo;
};

// An answer: the document read (cStat, xMotivo, protocols) and the XML inside nfeResultMsg.
struct Retorno {
    LeituraNFe::Resposta Resposta;
    QByteArray Xml;
    int cStat() const { return Resposta.cStat.toInt(); }
    const QString& xMotivo() const { return Resposta.xMotivo; }
};

struct RetornoAutorizacao : Retorno {
    // The note's protocol (protNFe of the key asked) and its XML; empty when none came.
    LeituraNFe::Protocolo Protocolo;
    QByteArray ProtNFe;
    // The protocol's cStat (100 authorised, 110/301/302 denied, rejections); else the lot's.
    int cStatNota() const { return ProtNFe.isEmpty() ? cStat() : Protocolo.cStat.toInt(); }
    QString xMotivoNota() const { return ProtNFe.isEmpty() ? xMotivo() : Protocolo.xMotivo; }
    bool Autorizada() const { return !ProtNFe.isEmpty() && Protocolo.cStat == QLatin1String("100"); }
};

struct RetornoEvento : Retorno {
    LeituraNFe::Protocolo Protocolo; // retEvento/infEvento
    QByteArray ProcEventoNFe;        // evento + retEvento, when recorded (135, 136, 155)
    int cStatEvento() const { return Protocolo.cStat.isEmpty() ? cStat() : Protocolo.cStat.toInt(); }
};

struct RetornoInutilizacao : Retorno {
    QString Id;             // "ID" + ...
    QString Protocolo;      // nProt
    QByteArray ProcInutNFe; // inutNFe + retInutNFe, when homologated (102)
    QByteArray InutNFe;     // the signed request
};

} // namespace Sefaz

class ClienteSefaz {
public:
    struct Opcoes {
        QString UF;
        int tpAmb = 2;
        QString CNPJ; // the issuer
        int TempoConexaoMs = 5000;
        int TempoTotalMs = 15000;
        QString ArquivoCA; // trusted authorities of the servers (PEM); empty = the system's
    };

    // `certificado` signs events and voidings; `pkcs12`/`senha` are the same A1 for TLS.
    ClienteSefaz(Opcoes opcoes, Sefaz::Enderecos enderecos, const CertificadoNFe& certificado,
                 Rede::CertificadoCliente tls);

    Sefaz::Retorno StatusServico() const;
    // Sends one signed NFe (text of the NFe element, with or without XML declaration)
    // synchronously; a lot received asynchronously (103) is asked once with its receipt.
    Sefaz::RetornoAutorizacao Autoriza(const QByteArray& nfe, qint64 idLote) const;
    Sefaz::RetornoAutorizacao ConsultaRecibo(const QString& nRec, const QString& chave) const;
    Sefaz::RetornoAutorizacao ConsultaProtocolo(const QString& chave) const;
    // Cancellation (110111), sequence 1. Throws ErroNFe for a justification outside 15–255.
    Sefaz::RetornoEvento Cancela(const QString& chave, const QString& nProt, const QString& justificativa,
                                 const QDateTime& dhEvento, qint64 idLote) const;
    // Voiding of [inicial, final] of model 65. Throws ErroNFe for a justification outside 15–255.
    Sefaz::RetornoInutilizacao Inutiliza(int ano, int serie, int inicial, int final,
                                         const QString& justificativa) const;

    // The SOAP exchange itself: the message inside nfeDadosMsg, the XML inside nfeResultMsg.
    QByteArray Chama(Sefaz::Servico servico, const QByteArray& mensagem) const;

    const Opcoes& Configuracao() const { return m_opcoes; }

private:
    Opcoes m_opcoes;
    Sefaz::Enderecos m_enderecos;
    const CertificadoNFe& m_certificado;
    Rede::CertificadoCliente m_tls;
};

// Helpers shared with the local SEFAZ.
namespace Sefaz {
// The first element of that local name, serialised alone (its namespace declared); empty when none.
QByteArray Elemento(const QByteArray& xml, const char* nome);
// The SOAP 1.2 envelope of `mensagem` for `servico`; and its reverse for the answer.
QByteArray Envelope(Servico servico, const QByteArray& mensagem, bool resposta);
// The content of nfeDadosMsg / nfeResultMsg; throws ErroSefaz(Resposta) when missing.
QByteArray ConteudoEnvelope(const QByteArray& envelope, bool resposta);
// The text without the XML declaration.
QByteArray SemDeclaracao(const QByteArray& xml);
} // namespace Sefaz
