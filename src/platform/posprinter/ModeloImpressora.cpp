#include "posprinter/ModeloImpressora.h"

namespace PosPrinter {

namespace Modelos {

QStringList Nomes() {
    return {"ppTexto",       "ppEscPosEpson", "ppEscBematech", "ppEscDaruma",  "ppEscVox",
            "ppEscDiebold",  "ppEscEpsonP2",  "ppCustomPos",   "ppEscPosStar", "ppEscZJiang",
            "ppEscGPrinter", "ppEscDatecs",   "ppEscSunmi",    "ppExterno"};
}

QString Nome(ModeloImpressora modelo) {
    return Nomes().at(static_cast<int>(modelo));
}

std::optional<ModeloImpressora> PorNome(const QString& nome) {
    if (nome == "ppEscElgin")
        return ModeloImpressora::ppEscVox;
    const int posicao = Nomes().indexOf(nome);
    return PorPosicao(posicao);
}

std::optional<ModeloImpressora> PorPosicao(int posicao) {
    if (posicao < 0 || posicao >= Nomes().size())
        return std::nullopt;
    return static_cast<ModeloImpressora>(posicao);
}

Dialeto DialetoDe(ModeloImpressora modelo) {
    switch (modelo) {
    case ModeloImpressora::ppTexto:
        return Dialeto::Texto;
    case ModeloImpressora::ppEscBematech:
        return Dialeto::Bematech;
    case ModeloImpressora::ppEscDaruma:
        return Dialeto::Daruma;
    case ModeloImpressora::ppEscVox:
        return Dialeto::Elgin;
    default:
        // Diebold printers are set up in their ESC/POS-compatible command set (their native
        // sets differ between firmwares); Epson P2, Star, ZJiang, GPrinter, Datecs, Sunmi,
        // custom and external printers also take the Epson ESC/POS set.
        return Dialeto::Epson;
    }
}

} // namespace Modelos

} // namespace PosPrinter
