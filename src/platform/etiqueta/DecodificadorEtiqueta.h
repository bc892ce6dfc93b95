#pragma once

#include <QString>
#include <stdexcept>

// A layout mask the decoder cannot use.
class ErroCodificacao : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

enum class SituacaoEtiqueta {
    Decodificada,
    SemCodificacao, // no valid mask set
    NaoEhEtiqueta,  // not 13 digits, or a fixed digit of the mask differs
    DigitoInvalido, // EAN-13 or price/weight check digit wrong
};

// What the value field of a label holds.
enum class TipoValorEtiqueta { Nenhum, Peso, Total };

// Weighed-item labels printed by shop scales: a 13-digit EAN whose digits carry the
// item's scale code and its weight or total price, laid out by the mask Codificacao
// (its language is AjudaCodificacao's text).
class DecodificadorEtiqueta {
public:
    // What the settings field shows to explain the mask.
    static const QString AjudaCodificacao;

    // Why a mask cannot be used; empty when it can. Blanks are ignored, letters may be
    // lower case.
    static QString ValidaCodificacao(const QString& codificacao);

    // Throws ErroCodificacao with ValidaCodificacao's message.
    void setCodificacao(const QString& codificacao);
    QString Codificacao() const { return m_codificacao; }
    TipoValorEtiqueta TipoValor() const; // by the mask

    // Reads a label (blanks ignored). Only a Decodificada label leaves data behind.
    SituacaoEtiqueta Decodificar(const QString& etiqueta);
    void ZerarDados();

    QString Codigo() const { return m_codigo; } // the code digits as printed ("010085")
    QString CodigoSemZeros() const;             // without leading zeros ("10085")
    double Peso() const { return m_peso; }      // kg, from a weight field
    double Total() const { return m_total; }    // R$, from a total field

private:
    QString m_codificacao; // normalised; empty when none is set
    QString m_codigo;
    double m_peso = 0;
    double m_total = 0;
};
