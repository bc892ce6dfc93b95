#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace PosPrinter {

// Positions of the printer model list, in the stored order (the `MODELO` column keeps the position).
enum class ModeloImpressora {
    ppTexto,
    ppEscPosEpson,
    ppEscBematech,
    ppEscDaruma,
    ppEscVox,
    ppEscDiebold,
    ppEscEpsonP2,
    ppCustomPos,
    ppEscPosStar,
    ppEscZJiang,
    ppEscGPrinter,
    ppEscDatecs,
    ppEscSunmi,
    ppExterno
};

// The command sets this driver speaks. Every model is driven through one of them.
enum class Dialeto { Texto, Epson, Bematech, Daruma, Elgin };

namespace Modelos {

QStringList Nomes();
QString Nome(ModeloImpressora modelo);
// "ppEscElgin" is accepted as the name of the Elgin/Vox position.
std::optional<ModeloImpressora> PorNome(const QString& nome);
std::optional<ModeloImpressora> PorPosicao(int posicao);
Dialeto DialetoDe(ModeloImpressora modelo);

} // namespace Modelos

} // namespace PosPrinter
