#pragma once

#include <QMetaType>
#include <QString>
#include <cmath>
#include <compare>
#include <cstdint>

// Money with four implied decimals in a 64-bit integer. Conversion from a
// floating value rounds its 15-digit decimal text half to even at the fourth
// decimal (0.00005 gives 0, 0.00015 gives 0.0002), so the binary error of the
// value never decides a tie; values beyond the range are held at its ends.
class Currency {
public:
    constexpr Currency() = default;
    Currency(double valor) : m_unidades(UnidadesDe(valor)) {}
    static constexpr Currency DeUnidades(std::int64_t unidades) {
        Currency c;
        c.m_unidades = unidades;
        return c;
    }

    constexpr std::int64_t Unidades() const { return m_unidades; } // value × 10000
    double ToDouble() const { return static_cast<double>(m_unidades) / 10000.0; }

    constexpr Currency operator+(Currency o) const { return DeUnidades(m_unidades + o.m_unidades); }
    constexpr Currency operator-(Currency o) const { return DeUnidades(m_unidades - o.m_unidades); }
    constexpr Currency operator-() const { return DeUnidades(-m_unidades); }
    Currency& operator+=(Currency o) {
        m_unidades += o.m_unidades;
        return *this;
    }
    Currency& operator-=(Currency o) {
        m_unidades -= o.m_unidades;
        return *this;
    }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    static std::int64_t UnidadesDe(double valor);

    std::int64_t m_unidades = 0;
};

Q_DECLARE_METATYPE(Currency)
