#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace PosPrinter {

// Positions of the code-page list, in the stored order (the `PAGCODIGO` column keeps the position).
enum class PaginaCodigo { pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252 };

namespace PaginasCodigo {
QStringList Nomes();
std::optional<PaginaCodigo> PorPosicao(int posicao);
} // namespace PaginasCodigo

// Turns text into the bytes of one code page. A character the page lacks goes out as its
// letter without the accent (ã -> a), or as "?" when it has no plain form. With no page
// chosen only ASCII is sure to print right, so every accent is dropped.
class CodificadorTexto {
public:
    explicit CodificadorTexto(PaginaCodigo pagina);

    QByteArray Converte(const QString& texto) const;

private:
    void AcrescentaSemAcento(char32_t caractere, QByteArray& saida) const;

    PaginaCodigo pagina_;
    QHash<char32_t, char> tabela_; // characters above ASCII and their bytes
};

} // namespace PosPrinter
