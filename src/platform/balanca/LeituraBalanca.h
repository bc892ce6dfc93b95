#pragma once

#include "ProtocoloBalanca.h"

#include <QByteArray>
#include <QList>
#include <optional>

// One weight reading as a conversation with the scale, independent of the port and of
// the clock: the caller passes the time in milliseconds, sends what PedidoPendente
// returns, hands every byte received to Recebe, and waits at most ProximoEvento
// before asking again. It ends with a weight, a status, or the end of the time-out.
class LeituraBalanca {
public:
    LeituraBalanca(ModeloBalanca modelo, int timeoutMs, qint64 agora, bool comecaPeloAlternativo = false);

    QByteArray PedidoPendente(qint64 agora); // empty: nothing to send now
    void Recebe(const QByteArray& dados, qint64 agora);
    bool Concluida(qint64 agora) const;
    qint64 ProximoEvento(qint64 agora) const; // ms until PedidoPendente or Concluida should be asked

    double Resultado() const;    // weight in kg (above 0) or a StatusPeso code
    QByteArray Resposta() const; // the scale's last answer, as received
    // The scale answered the model's alternative request.
    bool UsouAlternativo() const { return m_alternativo && !Resposta().isEmpty(); }

private:
    void Avalia(bool linhaQuieta, qint64 agora);
    void Conclui(double resultado);
    void AmostraLida(double valor, qint64 agora);
    void PedeDeNovo(qint64 agora);

    ModeloBalanca m_modelo;
    const ProtocoloBalanca& m_protocolo;
    qint64 m_fim;
    std::optional<qint64> m_proximoPedido; // when to ask; none while waiting for an answer
    qint64 m_esperaAte = 0;                // no complete answer by then: ask again
    bool m_alternativo;
    bool m_respostaLida = false; // the answer in m_resposta was interpreted already
    QByteArray m_resposta;
    QByteArray m_ultimaResposta;
    QList<double> m_amostras;
    bool m_instavel = false; // an answer said unstable
    std::optional<double> m_resultado;
};
