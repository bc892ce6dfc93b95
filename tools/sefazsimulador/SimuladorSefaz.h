#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <mutex>

// The state and the answers of the local SEFAZ. Authorised notes, events and voidings are
// files under the state folder (notas/, eventos/, inutilizadas/, recibos/, protocolo.txt),
// so a restart loses nothing. Faults are scripted in "controle.txt" of that folder, one per
// line, each used by one request ("[SERVICO] FALHA ARGUMENTOS"):
//   atraso MS               answer after MS milliseconds
//   queda                   drop the connection without answering
//   http CODIGO             answer that HTTP status (500, 503, ...)
//   nao-xml / sem-resultado an answer that is not XML / an envelope without nfeResultMsg
//   sem-protocolo           retEnviNFe 104 without protNFe (nothing is authorised)
//   outra-chave             a protocol for another key (nothing is authorised)
//   lote-em-processamento   authorise, but answer 105 (the result comes by consultation)
//   assincrono              authorise, answer 103 with a receipt (NFeRetAutorizacao4)
//   autoriza-e-derruba      authorise, then drop the connection
//   rejeita CSTAT TEXTO     reject the note with that cStat and text
//   status CSTAT            the status service answers 108 or 109
//   erro CSTAT              the lot answers that cStat (999, 656, ...) and processes nothing
class SimuladorSefaz {
public:
    SimuladorSefaz(const QString& pastaEstado, const QString& pastaEsquemas, int prazoCancelamentoMin);

    struct Resultado {
        int status = 200;
        QByteArray corpo;
        bool derruba = false;
        int atrasoMs = 0;
    };
    // One SOAP request to `caminho`, from a client whose certificate names `cnpjCliente`.
    Resultado Atende(const QString& caminho, const QByteArray& corpo, const QString& cnpjCliente);

private:
    struct Falha {
        QString nome;
        QStringList argumentos;
    };
    Falha ProximaFalha(const QString& servico);
    QByteArray Autorizacao(const QByteArray& msg, const QString& cnpjCliente, const Falha& f, Resultado& r);
    QByteArray RetAutorizacao(const QByteArray& msg);
    QByteArray ConsultaProtocolo(const QByteArray& msg);
    QByteArray StatusServico(const QByteArray& msg, const Falha& f);
    QByteArray Evento(const QByteArray& msg, const QString& cnpjCliente);
    QByteArray Inutilizacao(const QByteArray& msg, const QString& cnpjCliente);

    QByteArray ProtNFe(const QString& chave, int cStat, const QString& xMotivo, const QString& nProt = {},
                       const QString& digVal = {}, const QString& dhRecbto = {});
    QString NovoProtocolo(const QString& cUF);
    QByteArray LeArquivo(const QString& relativo) const;
    void Grava(const QString& relativo, const QByteArray& dados);
    QString Agora() const;

    QString m_pasta, m_esquemas;
    int m_prazoMin;
    std::mutex m_trava;
    // "CNPJ|serie|nNF" → key of the authorised note
    QMap<QString, QString> m_numeros;
};
