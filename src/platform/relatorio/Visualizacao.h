#pragma once

#include "Documento.h"

#include <QObject>

// State of the preview window: the prepared report, the page shown and the zoom.
// The window only paints `ImagemAtual()` and forwards buttons and keys here.
namespace Relatorio {

class Visualizacao : public QObject {
    Q_OBJECT
public:
    explicit Visualizacao(Documento documento, QObject* pai = nullptr);

    const Documento& documento() const { return m_documento; }
    int pagina() const { return m_pagina; } // from 0
    int QuantidadePaginas() const { return m_documento.QuantidadePaginas(); }
    double zoom() const { return m_zoom; }
    QString TextoPagina() const; // "Página 2 de 5"

    void IrParaPagina(int pagina);
    void PrimeiraPagina() { IrParaPagina(0); }
    void PaginaAnterior() { IrParaPagina(m_pagina - 1); }
    void ProximaPagina() { IrParaPagina(m_pagina + 1); }
    void UltimaPagina() { IrParaPagina(QuantidadePaginas() - 1); }

    void SetZoom(double zoom); // kept between 0.25 and 4
    void AumentaZoom() { SetZoom(m_zoom * 1.25); }
    void DiminuiZoom() { SetZoom(m_zoom / 1.25); }

    // Page keys, arrows, Home/End and +/-; true when the key was used.
    bool TeclaPressionada(int tecla);

    QImage ImagemAtual() const { return m_documento.Imagem(m_pagina, m_zoom); }

    // Both throw Erro with the reason when they fail.
    void SalvaPdf(const QString& arquivo) const { m_documento.ExportaPdf(arquivo); }
    void Imprime(const QString& fila, int copias = 1) const { m_documento.Imprime(fila, copias); }

signals:
    void Alterada();

private:
    Documento m_documento;
    int m_pagina = 0;
    double m_zoom = 1;
};

} // namespace Relatorio
