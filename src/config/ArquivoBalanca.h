#pragma once

#include <QString>

// The drawer group of "Balanca.ini" (section "Balanca"): the printer that kicks the
// cash drawer.
struct ConfiguracaoGaveta {
    QString
        Modelo;    // "ppTexto", "ppEscPosEpson", "ppEscBematech", "ppEscDaruma", "ppEscElgin", "ppEscDiebold"
    QString Porta; // port of that printer
    QString Velocidade;  // baud rate text
    QString Usa = "NAO"; // "SIM" or "NAO"
};

// The scale group of "Balanca.ini", as the scale settings screen writes it.
struct ConfiguracaoBalancaIni {
    int Modelo = 0; // index in the scale model list
    QString Porta;
    QString Baudrate;
    QString Databits;
    int Parity = 0;
    int Stop = 0;
    int Hands = 0;
    QString Usa = "NAO";
};

// "Balanca.ini" holds both groups. Older copies wrote them into one section under the
// shared names "Modelo", "Porta" and "Usa", so each screen's save overwrote the other's
// values. Here the drawer keeps section "Balanca" and the scale has its own section
// "BalancaSerial"; a file without that section is read the old way, where the shared
// names belong to whichever screen saved last: a whole number in "Modelo" is a scale
// model index, anything else a printer model name.
namespace ArquivoBalanca {

inline constexpr const char* Nome = "Balanca.ini";
inline constexpr const char* SecaoGaveta = "Balanca";
inline constexpr const char* SecaoBalanca = "BalancaSerial";

QString Caminho(); // in PastaPrograma
ConfiguracaoGaveta LeGaveta(const QString& caminho);
void GravaGaveta(const QString& caminho, const ConfiguracaoGaveta& gaveta);
ConfiguracaoBalancaIni LeBalanca(const QString& caminho);
void GravaBalanca(const QString& caminho, const ConfiguracaoBalancaIni& balanca);

} // namespace ArquivoBalanca
