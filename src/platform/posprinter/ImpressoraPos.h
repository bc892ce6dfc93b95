#pragma once

#include "posprinter/ConfigImpressoraPos.h"
#include "posprinter/ErroImpressora.h"
#include "posprinter/PortaImpressora.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

namespace PosPrinter {

struct StatusImpressora {
    bool offline = false;
    bool tampaAberta = false;
    bool semPapel = false;
    bool poucoPapel = false;
    bool erro = false;
    bool gavetaSinalAlto = false; // drawer sensor pin high (open or closed depends on the drawer)
};

// The thermal receipt printer. Settings live in Config(); every job is the tagged text of
// MontadorRecibo.h translated into the model's commands and sent to the configured port.
// Failures raise ErroImpressora with a message for the operator.
class ImpressoraPos {
public:
    ConfigImpressoraPos& Config() { return config_; }
    const ConfigImpressoraPos& Config() const { return config_; }

    // An unknown name or position keeps the model in use and answers false.
    bool DefineModelo(const QString& nome);
    bool DefineModeloPorPosicao(int posicao);
    ModeloImpressora Modelo() const { return config_.modelo; }

    int ColunasFonteNormal() const;
    int ColunasFonteExpandida() const;
    int ColunasFonteCondensada() const;

    // Checks the port; when the port is not opened per job it is opened here and held.
    void Ativar();
    void Desativar();
    bool Ativo() const { return ativo_; }

    // Each job starts by resetting the printer and selecting the code page; a last line
    // without a line break is printed too.
    void Imprimir(const QString& texto);
    void ImprimirLinha(const QString& linha);
    void AbrirGaveta(int gaveta = 1);
    void CortarPapel(bool parcial = false);
    void Zerar();
    // Epson ESC/POS models (real-time status) and Bematech (ENQ), on ports that answer.
    StatusImpressora LerStatus();

    // The bytes a print job of this text sends, without sending them.
    QByteArray Traduz(const QString& texto) const;
    QStringList PreVisualizaTexto(const QString& texto) const;
    // Needs a QGuiApplication (fonts).
    QImage PreVisualizaImagem(const QString& texto) const;

private:
    void Envia(const QByteArray& bytes);
    void EscreveEmBlocos(PortaImpressora& porta, const QByteArray& bytes) const;
    QByteArray Pergunta(PortaImpressora& porta, const QByteArray& pedido) const;
    StatusImpressora StatusEpson(PortaImpressora& porta) const;
    StatusImpressora StatusBematech(PortaImpressora& porta) const;
    std::unique_ptr<PortaImpressora> CriaPorta() const;
    QString NomeModelo() const;

    ConfigImpressoraPos config_;
    bool ativo_ = false;
    std::unique_ptr<PortaImpressora> portaAberta_; // when the port is held between jobs
};

} // namespace PosPrinter
