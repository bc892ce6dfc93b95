#include "Util/Currency.h"
#include "Util/TextoDecimal.h"

#include <cmath>
#include <limits>

std::int64_t Currency::UnidadesDe(double valor) {
    using Limite = std::numeric_limits<std::int64_t>;
    if (std::isnan(valor))
        return 0;
    if (std::abs(valor) >= 922337203685477.0)
        return valor > 0 ? Limite::max() : Limite::min();
    const TextoDecimal texto = TextoDecimal::De(valor).ArredondadoPar(4);
    const std::int64_t unidades = (texto.ParteInteira() + texto.ParteDecimal(4)).toLongLong();
    return texto.Negativo() ? -unidades : unidades;
}
