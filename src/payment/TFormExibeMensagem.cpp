/*
 * Shows a TEF message that closes with mrOk on any key, or, when Tempo is positive, once the
 * single-shot timer that FormShow starts fires after that many milliseconds.
 */
#include "payment/TFormExibeMensagem.h"

#include "Util/Interacao.h"
#include "app/Contexto.h"

TFormExibeMensagem::TFormExibeMensagem(const QString& mensagem, int milissegundos, QObject* pai)
    : Tela(pai), Mensagem(mensagem), Tempo(milissegundos) {
    setObjectName("TFormExibeMensagem");
    m_relogio.setSingleShot(true);
    connect(&m_relogio, &QTimer::timeout, this, [this] { Fecha(mrOk); });
}

void TFormExibeMensagem::FormShow() {
    GetInteracao().ExibeStatus({}, {}, false);
    if (Tempo > 0)
        m_relogio.start(Tempo);
}

bool TFormExibeMensagem::TeclaPressionada(int, Qt::KeyboardModifiers) {
    OK();
    return true;
}
