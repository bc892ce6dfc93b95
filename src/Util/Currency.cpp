/*
 * Converts a double to Currency units by reading the digits of its rounded decimal text, not by
 * binary arithmetic; NaN gives 0, and magnitudes from 1e15 up clamp to the int64 end of their
 * sign.
 */
#include "Util/Currency.h"
#include "Util/TextoDecimal.h"

#include <cmath>
#include <limits>

std::int64_t Currency::UnidadesDe(double valor) {
    using Limite = std::numeric_limits<std::int64_t>;
    if (std::isnan(valor))
        return 0;
    const std::int64_t limite = valor > 0 ? Limite::max() : Limite::min();
    if (std::abs(valor) >= 1e15)
        return limite;
    const TextoDecimal texto = TextoDecimal::De(valor).ArredondadoPar(4);
    bool cabe = false;
    const std::int64_t unidades = (texto.ParteInteira() + texto.ParteDecimal(4)).toLongLong(&cabe);
    if (!cabe)
        return limite;
    return texto.Negativo() ? -unidades : unidades;
}
