#include "Auxiliares.h"

#include "posprinter/PaginaCodigo.h"

// Code page 852 has no ã, õ, ê or à: they print as the plain letter, never as another glyph.
TEST(PaginaCodigo, LetraSemAcentoQuandoAPaginaNaoTemOCaractere) {
    struct Caso {
        PaginaCodigo pagina;
        QString texto;
        const char* bytes;
    };
    const Caso casos[] = {
        {PaginaCodigo::pc852, "ãõêàÃÕÊÀ", "61 6F 65 61 41 4F 45 41"},
        {PaginaCodigo::pc852, "çéáíóúôü", "87 82 A0 A1 A2 A3 93 81"},
        {PaginaCodigo::pc850, "ãõêàÇÃ", "C6 E4 88 85 80 C7"},
        {PaginaCodigo::pc860, "ãõÃÕê", "84 94 8E 99 88"},
        {PaginaCodigo::pc437, "ÁçÃé", "41 87 41 82"},
        {PaginaCodigo::pc1252, "ãÇ€", "E3 C7 80"},
        {PaginaCodigo::pcNone, "Ação é", "41 63 61 6F 20 65"},
        {PaginaCodigo::pcUTF8, "ã", "C3 A3"},
        {PaginaCodigo::pc850, "€ “x” 漢", "45 55 52 20 22 78 22 20 3F"},
        {PaginaCodigo::pc850,
         "a\x1b"
         "i",
         "61 1B 69"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(PaginasCodigo::Nomes().at(static_cast<int>(caso.pagina)).toStdString());
        EXPECT_EQ(Mostra(CodificadorTexto(caso.pagina).Converte(caso.texto)), Mostra(Hex(caso.bytes)));
    }
}

class PaginaDoModelo : public TesteImpressoraArquivo {};

// The page command follows each model's numbering; a page the model lacks becomes 850.
TEST_F(PaginaDoModelo, ComandoDaPaginaPorModelo) {
    struct Caso {
        const char* modelo;
        PaginaCodigo pagina;
        const char* bytes;
    };
    const Caso casos[] = {
        {"ppEscPosEpson", PaginaCodigo::pc852, "1B 40 1B 74 12 61 0A"},
        {"ppEscPosEpson", PaginaCodigo::pc1252, "1B 40 1B 74 10 E3 0A"},
        {"ppEscPosEpson", PaginaCodigo::pc437, "1B 40 1B 74 00 61 0A"},
        {"ppEscBematech", PaginaCodigo::pc852, "1B 40 1B 74 02 C6 0A"},
        {"ppEscBematech", PaginaCodigo::pc860, "1B 40 1B 74 04 84 0A"},
        {"ppEscBematech", PaginaCodigo::pcUTF8, "1B 40 1B 74 08 C3 A3 0A"},
        {"ppEscElgin", PaginaCodigo::pc1252, "1B 40 1B 74 01 E3 0A"},
        {"ppEscDaruma", PaginaCodigo::pc437, "1B 74 04 61 0A"},
        {"ppEscPosEpson", PaginaCodigo::pcNone, "1B 40 61 0A"},
        {"ppTexto", PaginaCodigo::pc850, "C6 0A"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.modelo);
        impressora.Config().paginaCodigo = caso.pagina;
        EXPECT_EQ(Mostra(Imprime(caso.modelo, [](ImpressoraPos& i) { i.Imprimir("ã\n"); })),
                  Mostra(Hex(caso.bytes)));
    }
}

// Whatever a product name or a note carries, it prints as text: an accent typed as a combining
// mark joins its letter (one byte of the page, one column), and control characters never reach
// the printer as commands.
TEST_F(PaginaDoModelo, TextoChegaComoTexto) {
    struct Caso {
        QString texto;
        const char* bytes;
    };
    const Caso casos[] = {
        {QString::fromUtf8("Pa\u0303o\n"), "50 C6 6F 0A"},
        {QString::fromUtf8("CAFE\u0301 x\u0303\n"), "43 41 46 90 20 78 0A"},
        {"A\tB\n", "41 20 42 0A"},
        {"X\x1b@Y\n", "58 40 59 0A"},
        {QString("a") + QChar(0) + "\x07\x7f\x1d" + "V" + QChar(0x9b) + "b\r\n", "61 56 62 0A"},
        {"\x0c\x1b\x69\n", "69 0A"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        const QByteArray bytes = Imprime("ppEscPosEpson", [&](ImpressoraPos& i) { i.Imprimir(caso.texto); });
        EXPECT_EQ(Mostra(bytes), Mostra(Hex("1B 40 1B 74 02") + Hex(caso.bytes)));
    }
    impressora.Config().colunasFonteNormal = 4;
    EXPECT_EQ(impressora.PreVisualizaTexto(QString::fromUtf8("Pa\u0303o1\n")), QStringList{"Pão1"});
}
