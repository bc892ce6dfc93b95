/*
 * Reads and writes the drawer and scale groups of Balanca.ini through ArquivoIni, opening the file
 * anew for each read or write. Writes always go to the group's own section, so once GravaBalanca
 * has run, LeBalanca reads section BalancaSerial. Until then both readers share section Balanca
 * and use EhInteiro to tell which screen last wrote Modelo.
 */
#include "config/ArquivoBalanca.h"

#include "app/Contexto.h"
#include "config/ArquivoIni.h"

namespace {

// Surrounding blanks are ignored: " 3 " counts as a whole number, while "ppTexto" and an empty
// text do not.
bool EhInteiro(const QString& texto) {
    bool ok = false;
    texto.trimmed().toInt(&ok);
    return ok;
}

} // namespace

QString ArquivoBalanca::Caminho() {
    return PastaPrograma() + Nome;
}

ConfiguracaoGaveta ArquivoBalanca::LeGaveta(const QString& caminho) {
    const ArquivoIni ini(caminho);
    ConfiguracaoGaveta g;
    g.Velocidade = ini.LeTexto(SecaoGaveta, "Velocidade");
    const QString modelo = ini.LeTexto(SecaoGaveta, "Modelo");
    // A numeric Modelo means the scale saved last, so only Velocidade is taken and the other
    // fields keep their defaults, with Usa "NAO".
    if (EhInteiro(modelo))
        return g; // the shared names hold the scale's values
    g.Modelo = modelo;
    g.Porta = ini.LeTexto(SecaoGaveta, "Porta");
    // Any value other than exactly "SIM" reads as "NAO".
    g.Usa = ini.LeTexto(SecaoGaveta, "Usa") == "SIM" ? "SIM" : "NAO";
    return g;
}

void ArquivoBalanca::GravaGaveta(const QString& caminho, const ConfiguracaoGaveta& gaveta) {
    ArquivoIni ini(caminho);
    ini.EscreveTexto(SecaoGaveta, "Modelo", gaveta.Modelo);
    ini.EscreveTexto(SecaoGaveta, "Porta", gaveta.Porta);
    ini.EscreveTexto(SecaoGaveta, "Velocidade", gaveta.Velocidade);
    ini.EscreveTexto(SecaoGaveta, "Usa", gaveta.Usa == "SIM" ? "SIM" : "NAO");
    ini.Salva();
}

ConfiguracaoBalancaIni ArquivoBalanca::LeBalanca(const QString& caminho) {
    const ArquivoIni ini(caminho);
    const bool propria = ini.ExisteSecao(SecaoBalanca);
    const QString secao = propria ? SecaoBalanca : SecaoGaveta;
    ConfiguracaoBalancaIni b;
    b.Baudrate = ini.LeTexto(secao, "Baudrate");
    b.Databits = ini.LeTexto(secao, "Databits");
    b.Parity = ini.LeInteiro(secao, "Parity", 0);
    b.Stop = ini.LeInteiro(secao, "Stop", 0);
    b.Hands = ini.LeInteiro(secao, "Hands", 0);
    // The serial settings are read from either section before this check, so an old file last
    // saved by the drawer still yields them, with Modelo 0, an empty Porta and Usa "NAO".
    if (!propria && !EhInteiro(ini.LeTexto(secao, "Modelo")))
        return b; // the shared names hold the drawer's values
    b.Modelo = ini.LeInteiro(secao, "Modelo", 0);
    b.Porta = ini.LeTexto(secao, "Porta");
    b.Usa = ini.LeTexto(secao, "Usa", "NAO");
    return b;
}

void ArquivoBalanca::GravaBalanca(const QString& caminho, const ConfiguracaoBalancaIni& balanca) {
    ArquivoIni ini(caminho);
    ini.EscreveInteiro(SecaoBalanca, "Modelo", balanca.Modelo);
    ini.EscreveTexto(SecaoBalanca, "Porta", balanca.Porta);
    ini.EscreveTexto(SecaoBalanca, "Baudrate", balanca.Baudrate);
    ini.EscreveTexto(SecaoBalanca, "Databits", balanca.Databits);
    ini.EscreveInteiro(SecaoBalanca, "Parity", balanca.Parity);
    ini.EscreveInteiro(SecaoBalanca, "Stop", balanca.Stop);
    ini.EscreveInteiro(SecaoBalanca, "Hands", balanca.Hands);
    ini.EscreveTexto(SecaoBalanca, "Usa", balanca.Usa);
    ini.Salva();
}
