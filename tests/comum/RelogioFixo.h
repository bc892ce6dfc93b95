#pragma once

#include "Util/Relogio.h"

// A clock that stands still where the test puts it.
class RelogioFixo : public Relogio {
public:
    QDateTime Agora() const override { return m_agora; }
    void Define(const QDateTime& agora) { m_agora = agora; }
    void Avanca(qint64 segundos) { m_agora = m_agora.addSecs(segundos); }

private:
    QDateTime m_agora{QDate(2026, 3, 5), QTime(10, 30, 0)};
};
