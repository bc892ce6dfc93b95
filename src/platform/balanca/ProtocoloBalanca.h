#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

// The scale model list; the index is the stored MODELO.
enum class ModeloBalanca {
    balNenhum = 0,
    balFilizola,
    balToledo,
    balToledo2180,
    balUrano,
    balLucasTec,
    balMagna,
    balMagellan,
};

// Names of the model list, in index order ("Nenhuma", "Filizola", ...).
const QStringList& NomesModelosBalanca();

// The model of a stored index; out-of-range indexes are balNenhum.
ModeloBalanca ModeloDoIndice(int indice);

// What a reading leaves in UltimoPesoLido when it has no valid weight.
namespace StatusPeso {
inline constexpr double SemLeitura = 0;  // nothing valid in time, or the scale shows zero
inline constexpr double Instavel = -1;   // in motion, or the samples disagree
inline constexpr double Negativo = -2;   // under zero, tare above gross
inline constexpr double Sobrepeso = -10; // over capacity
inline constexpr double ErroZero = -11;  // zero capture failed at power-up
inline constexpr double ErroCalibracao = -12;
} // namespace StatusPeso

// How a model is asked and how its answers are read.
struct ProtocoloBalanca {
    QByteArray pedido;            // request bytes
    QByteArray pedidoAlternativo; // tried when the request gets no answer (empty: none)
    int amostras = 1;             // answers read per weight; above 1 the last three must agree
    int esperaPorPedidoMs = 500;  // no answer in this time: ask again
};

const ProtocoloBalanca& ProtocoloDoModelo(ModeloBalanca modelo);

// Reads the last complete answer in `dados`. Returns nothing while no complete,
// recognisable answer is there (half a frame, garbage); otherwise the weight in kg
// (above 0) or a StatusPeso code. `linhaQuieta` tells that the line has been silent
// for a while, so an answer without a closing mark may be taken as complete.
std::optional<double> InterpretaResposta(ModeloBalanca modelo, const QByteArray& dados, bool linhaQuieta);
