/*
 * Renders a prepared Documento page by page on any QPainter, and builds on that to give a preview
 * image, a PDF in memory or in a file, and a print job. GravaPdf is shared by Pdf, ExportaPdf and
 * Imprime. Printing writes the PDF to a temporary file and hands it to CUPS's lp command, while
 * FilasImpressao lists the queues through lpstat.
 */
#include "Documento.h"

#include "Desenho.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryFile>
#include <QtMath>

namespace Relatorio {

void Documento::Desenha(QPainter& pintor, int pagina) const {
    // A page number out of range draws nothing.
    if (pagina < 0 || pagina >= paginas.size())
        return;
    for (const auto& item : paginas.at(pagina).itens)
        Desenho::DesenhaElemento(pintor, item);
}

QImage Documento::Imagem(int pagina, double zoom) const {
    const QSizeF tamanho = TamanhoEmUnidades() * zoom;
    // At least one pixel each way, so a zero zoom or empty page still gives a valid image.
    QImage imagem(qMax(1, qRound(tamanho.width())), qMax(1, qRound(tamanho.height())), QImage::Format_RGB32);
    imagem.setDotsPerMeterX(3780); // 96 dpi: fonts keep their size in report units
    imagem.setDotsPerMeterY(3780);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                          QPainter::SmoothPixmapTransform);
    // Scaling after the 96 dpi setup makes one report unit zoom pixels wide.
    pintor.scale(zoom, zoom);
    Desenha(pintor, pagina);
    return imagem;
}

namespace {

void GravaPdf(const Documento& doc, QIODevice& destino) {
    QPdfWriter pdf(&destino);
    pdf.setCreator("pdv");
    pdf.setTitle(doc.titulo);
    pdf.setResolution(96); // one device unit per report unit
    const QSizeF mm = doc.tamanhoPagina;
    // Wider than tall becomes a landscape page, with the size given portrait (dimensions swapped);
    // ExactMatch keeps the millimetres instead of a near standard size.
    const bool deitada = mm.width() > mm.height();
    const QPageSize tamanho(deitada ? mm.transposed() : mm, QPageSize::Millimeter, QString(),
                            QPageSize::ExactMatch);
    pdf.setPageLayout(
        QPageLayout(tamanho, deitada ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter pintor(&pdf);
    for (int i = 0; i < doc.QuantidadePaginas(); ++i) {
        // The painter starts on the first page, so a new page is added only before each later one.
        if (i > 0)
            pdf.newPage();
        doc.Desenha(pintor, i);
    }
}

} // namespace

QByteArray Documento::Pdf() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    GravaPdf(*this, buffer);
    return bytes;
}

void Documento::ExportaPdf(const QString& arquivo) const {
    QFile destino(arquivo);
    if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Erro(
            QString("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo, destino.errorString()));
    GravaPdf(*this, destino);
    // GravaPdf reports no failure, so the flush and the device's error decide whether the file was
    // written.
    if (!destino.flush() || destino.error() != QFileDevice::NoError)
        throw Erro(
            QString("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo, destino.errorString()));
}

void Documento::Imprime(const QString& fila, int copias) const {
    // The file is removed when this method returns, after lp has exited.
    QTemporaryFile arquivo(QDir::tempPath() + "/relatorio-XXXXXX.pdf");
    if (!arquivo.open())
        throw Erro("Não foi possível criar o arquivo temporário da impressão: " + arquivo.errorString());
    GravaPdf(*this, arquivo);
    arquivo.flush();

    QStringList argumentos;
    if (!fila.isEmpty())
        argumentos << "-d" << fila;
    // A copy count below 1 prints one copy.
    argumentos << "-n" << QString::number(qMax(1, copias)) << "-t" << titulo;
    if (continuo)
        argumentos << "-o"
                   << QString("media=Custom.%1x%2mm")
                          .arg(qCeil(tamanhoPagina.width() - 0.01))
                          .arg(qCeil(tamanhoPagina.height() - 0.01));
    // "--" keeps a file name from being read as an lp option.
    argumentos << "--" << arquivo.fileName();
    QProcess lp;
    lp.start("lp", argumentos);
    if (!lp.waitForStarted())
        throw Erro("Não foi possível imprimir: o programa \"lp\" do CUPS não está disponível.");
    // lp gets 60 seconds; after that it is killed and the printer is reported as not answering.
    if (!lp.waitForFinished(60000)) {
        lp.kill();
        throw Erro(QString("A impressora \"%1\" não respondeu.").arg(fila));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString motivo = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        throw Erro(
            QString("A impressora \"%1\" não aceitou o relatório: %2")
                .arg(fila.isEmpty() ? "padrão" : fila, motivo.isEmpty() ? "erro desconhecido" : motivo));
    }
}

QStringList FilasImpressao() {
    QProcess lpstat;
    lpstat.start("lpstat", {"-e"});
    // Any failure to start, finish in 10 seconds or exit with code 0 gives an empty list.
    if (!lpstat.waitForStarted() || !lpstat.waitForFinished(10000) || lpstat.exitCode() != 0)
        return {};
    // One queue name per line of output.
    return QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace Relatorio
