#include "LeituraBalanca.h"

#include <algorithm>
#include <cmath>

namespace {

// Pause before asking again after an answer, as scales need between two requests.
constexpr qint64 PausaEntrePedidosMs = 50;

bool Iguais(double a, double b) {
    return std::abs(a - b) < 0.0005;
}

} // namespace

LeituraBalanca::LeituraBalanca(ModeloBalanca modelo, int timeoutMs, qint64 agora, bool comecaPeloAlternativo)
    : m_modelo(modelo), m_protocolo(ProtocoloDoModelo(modelo)), m_fim(agora + timeoutMs),
      m_proximoPedido(agora),
      m_alternativo(comecaPeloAlternativo && !m_protocolo.pedidoAlternativo.isEmpty()) {}

QByteArray LeituraBalanca::PedidoPendente(qint64 agora) {
    if (Concluida(agora))
        return {};
    if (!m_proximoPedido && agora >= m_esperaAte) {
        // No complete answer in time: take what came if the line is quiet, else ask again,
        // switching to the alternative request when nothing came at all.
        Avalia(true, agora);
        if (m_resultado)
            return {};
        if (!m_proximoPedido) {
            if (m_resposta.isEmpty() && !m_protocolo.pedidoAlternativo.isEmpty())
                m_alternativo = !m_alternativo;
            m_proximoPedido = agora;
        }
    }
    if (!m_proximoPedido || agora < *m_proximoPedido)
        return {};
    m_proximoPedido.reset();
    m_esperaAte = agora + m_protocolo.esperaPorPedidoMs;
    if (m_respostaLida) {
        m_resposta.clear();
        m_respostaLida = false;
    }
    return m_alternativo ? m_protocolo.pedidoAlternativo : m_protocolo.pedido;
}

void LeituraBalanca::Recebe(const QByteArray& dados, qint64 agora) {
    if (m_resultado || dados.isEmpty())
        return;
    if (m_respostaLida) { // bytes after an interpreted answer start a new one
        m_resposta.clear();
        m_respostaLida = false;
    }
    m_resposta += dados;
    Avalia(false, agora);
}

bool LeituraBalanca::Concluida(qint64 agora) const {
    return m_resultado || agora >= m_fim;
}

qint64 LeituraBalanca::ProximoEvento(qint64 agora) const {
    const qint64 proximo = std::min(m_fim, m_proximoPedido ? *m_proximoPedido : m_esperaAte);
    return std::max<qint64>(1, proximo - agora);
}

double LeituraBalanca::Resultado() const {
    if (m_resultado)
        return *m_resultado;
    // Out of time: an unstable scale stays unstable; otherwise there was no reading.
    if (m_instavel || !m_amostras.isEmpty())
        return StatusPeso::Instavel;
    return StatusPeso::SemLeitura;
}

QByteArray LeituraBalanca::Resposta() const {
    return m_resposta.isEmpty() ? m_ultimaResposta : m_resposta;
}

void LeituraBalanca::Avalia(bool linhaQuieta, qint64 agora) {
    if (m_respostaLida)
        return;
    const auto lido = InterpretaResposta(m_modelo, m_resposta, linhaQuieta);
    if (!lido)
        return;
    m_respostaLida = true;
    m_ultimaResposta = m_resposta;
    const double valor = *lido;
    if (valor > 0 || valor == StatusPeso::SemLeitura || valor == StatusPeso::Instavel)
        AmostraLida(valor, agora);
    else
        Conclui(valor); // negative, overload, scale errors: asking again will not help
}

void LeituraBalanca::AmostraLida(double valor, qint64 agora) {
    if (m_protocolo.amostras <= 1) {
        if (valor == StatusPeso::Instavel) {
            m_instavel = true;
            PedeDeNovo(agora);
        } else {
            Conclui(valor);
        }
        return;
    }
    m_amostras.append(valor);
    if (m_amostras.size() < m_protocolo.amostras) {
        PedeDeNovo(agora);
        return;
    }
    const qsizetype n = m_amostras.size();
    const bool estavel =
        Iguais(m_amostras[n - 1], m_amostras[n - 2]) && Iguais(m_amostras[n - 1], m_amostras[n - 3]);
    Conclui(estavel ? m_amostras.last() : StatusPeso::Instavel);
}

void LeituraBalanca::PedeDeNovo(qint64 agora) {
    m_proximoPedido = agora + PausaEntrePedidosMs;
}

void LeituraBalanca::Conclui(double resultado) {
    m_resultado = resultado;
    m_proximoPedido.reset();
}
