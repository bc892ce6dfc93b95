#pragma once

#include "posprinter/ModeloImpressora.h"
#include "posprinter/PaginaCodigo.h"

#include <QSerialPort>
#include <QString>

namespace PosPrinter {

struct ConfigSerial {
    int baud = 9600;
    QSerialPort::DataBits bitsDados = QSerialPort::Data8;
    QSerialPort::Parity paridade = QSerialPort::NoParity;
    QSerialPort::StopBits bitsParada = QSerialPort::OneStop;
    QSerialPort::FlowControl controleFluxo = QSerialPort::NoFlowControl;
};

struct ConfigCodigoBarras {
    int altura = 0;  // dots; 0 keeps the printer's default
    int largura = 0; // module width; 0 keeps the printer's default
    bool mostraCodigo = false;
};

struct ConfigQrCode {
    int larguraModulo = 4;
    int nivelErro = 0; // 0 L, 1 M, 2 Q, 3 H
};

// The stored logo is found by its two key codes; the factors print it at double width or height.
struct ConfigLogo {
    int keyCode1 = 32;
    int keyCode2 = 32;
    int fatorX = 1;
    int fatorY = 1;
};

struct ConfigGaveta {
    int tempoLigadoMs = 50;
    int tempoDesligadoMs = 500;
};

struct ConfigImpressoraPos {
    ModeloImpressora modelo = ModeloImpressora::ppTexto;
    // A device path, COM1..COM8, LPT1..LPT3, "tcp:HOST:PORT", "file:PATH", "cups:QUEUE",
    // or a bare CUPS queue name.
    QString porta;
    ConfigSerial serial;
    int tempoEsperaMs = 3000; // network connection and status replies
    int colunasFonteNormal = 48;
    int espacoEntreLinhas = 0; // 0 keeps the printer's default
    PaginaCodigo paginaCodigo = PaginaCodigo::pc850;
    bool cortaPapel = true;
    bool controlePorta = true; // open the port for each job and close it after
    bool traduzirTags = true;
    bool ignorarTags = false;  // remove the tags without applying them
    int linhasEntreCupons = 0; // fed before a cut and by "</pular_linhas>"
    int linhasBuffer = 0;      // lines sent per write; 0 sends the job at once
    ConfigCodigoBarras codigoBarras;
    ConfigQrCode qrCode;
    ConfigLogo logo;
    ConfigGaveta gaveta;
};

} // namespace PosPrinter
