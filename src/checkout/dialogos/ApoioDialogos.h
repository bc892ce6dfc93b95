#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <exception>
#include <optional>

// Runs a statement with its values bound in order ("?" placeholders); throws
// ErroBanco when it fails: in Portuguese for the operator when a typed text is
// longer than its column or has characters the database cannot hold, else with
// the driver's text.
QSqlQuery ExecutaConsulta(QSqlDatabase banco, const QString& sql, const QVariantList& valores = {});

// The characters of a text that the database's columns (WIN1252) cannot hold,
// separated by blanks; empty when it all fits.
QString CaracteresForaDoBanco(const QString& texto);

// The value of a "LIKE ? ESCAPE '\'" that finds the typed text as it stands ("%"
// and "_" match themselves): at the start of the column, or anywhere in it.
enum class PosicaoLike { Inicio, QualquerParte };
QString PadraoLike(const QString& texto, PosicaoLike posicao);

// A database or other failure of a dialog, shown in the error look; the dialog
// keeps its state.
void MostraErro(const std::exception& erro);

// The pre-sale numbers of a text such as "12|15|20" (blanks around a number are
// allowed); nullopt when any part is empty or not a positive whole number.
std::optional<QList<int>> LeNumerosDAV(const QString& texto);
// The numbers joined by "|", as CarregaDAV takes them.
QString TextoNumerosDAV(const QList<int>& numeros);

// The pending pre-sales of the back office dated from `inicio` to `fim`, by date
// and then the highest number first, one row each: DATA, DAV (the pre-sale ID),
// CLIENTE, FPGTO (empty), DESCFORMA and TPFORMA (the payment form's description
// and ID), VALOR (VALOR - DESCONTO + ACRESCIMO) and SEL "N".
QList<QVariantMap> PreVendasPendentes(const QDate& inicio, const QDate& fim);

// A customer document as the dialogs take it: 11 digits with valid CPF check
// digits, or 12 letters or digits and two digits with valid CNPJ check digits
// (lower-case letters count as upper case). Punctuation and other lengths fail.
bool CpfCnpjValido(const QString& texto);

// The message for a pre-sale text that LeNumerosDAV refuses.
inline constexpr const char* MensagemDAVInvalido =
    "Número de DAV inválido. Informe o número da pré-venda ou números separados por \"|\".";
