/*
 * Fits a demo restaurant database to this machine. It moves the demo checkout's printers to this
 * computer and points their relative file paths at `pasta`, turns the turnstile settings on, and
 * gives each product group that has no picture one drawn by Figura. Figura paints a 96 × 96
 * transparent image with QPainter, picks the drawing by the group's exact description, and returns
 * it encoded as PNG bytes, which are stored in TBGRUPOS.IMAGEM.
 */
#include "app/RestauranteDemo.h"

#include "Util/Biblioteca.h"
#include "config/ConsultaSql.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSqlQuery>

namespace {

// A 96 × 96 tile picture drawn for a group: a coloured disc with a simple sign of what it holds.
QByteArray Figura(const QString& grupo) {
    QImage imagem(96, 96, QImage::Format_ARGB32);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    // Paints the background disc, then leaves a white 4-pixel round pen and no brush. Later shapes
    // are therefore white outlines unless they set their own brush.
    const auto disco = [&](QColor cor) {
        p.setPen(Qt::NoPen);
        p.setBrush(cor);
        p.drawEllipse(4, 4, 88, 88);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    };
    if (grupo == "PIZZAS") { // a pizza cut in slices
        disco(QColor("#d84315"));
        p.setBrush(QColor("#ffca28"));
        p.drawEllipse(20, 20, 56, 56);
        // Four lines at 0, 45, 90 and 135 degrees each run 28 pixels to both sides of the centre
        // (48, 48), cutting the pizza into eight slices.
        for (int a = 0; a < 180; a += 45)
            p.drawLine(QLineF::fromPolar(28, a).translated(48, 48).p2(),
                       QLineF::fromPolar(28, a + 180).translated(48, 48).p2());
    } else if (grupo == "LANCHES") { // a burger
        disco(QColor("#6d4c41"));
        p.setBrush(QColor("#ffb74d"));
        // Qt arc angles are in sixteenths of a degree: starting at 0 and spanning 180 * 16 gives
        // the upper half, the top of the bun.
        p.drawChord(20, 22, 56, 40, 0, 180 * 16);
        p.setBrush(QColor("#66bb6a"));
        p.drawRect(20, 44, 56, 6);
        p.setBrush(QColor("#ffb74d"));
        p.drawRoundedRect(20, 56, 56, 14, 6, 6);
    } else if (grupo == "BEBIDAS") { // a glass with a straw
        disco(QColor("#0277bd"));
        QPainterPath copo;
        copo.moveTo(30, 28);
        copo.lineTo(66, 28);
        copo.lineTo(60, 76);
        copo.lineTo(36, 76);
        copo.closeSubpath();
        p.drawPath(copo);
        p.drawLine(54, 40, 64, 16);
    } else if (grupo == "PORCOES") { // a bowl of fries
        disco(QColor("#f9a825"));
        for (int x = 30; x <= 62; x += 8)
            p.drawLine(x, 50, x + 4, 22);
        p.setBrush(QColor("#c62828"));
        // Starting at 180 * 16 and spanning the same amount gives the lower half, the bowl below
        // the fries.
        p.drawChord(22, 30, 52, 44, 180 * 16, 180 * 16);
    } else if (grupo == "SOBREMESAS") { // a cupcake
        disco(QColor("#ad1457"));
        p.drawEllipse(30, 22, 36, 28);
        QPainterPath forma;
        forma.moveTo(28, 46);
        forma.lineTo(68, 46);
        forma.lineTo(62, 74);
        forma.lineTo(34, 74);
        forma.closeSubpath();
        p.drawPath(forma);
    } else if (grupo == "PRATOS") { // a plate with fork and knife
        disco(QColor("#2e7d32"));
        p.drawEllipse(28, 28, 40, 40);
        p.drawEllipse(38, 38, 20, 20);
        p.drawLine(18, 26, 18, 70);
        p.drawLine(78, 26, 78, 70);
    } else { // a shopping bag
        disco(QColor("#546e7a"));
        p.drawRect(26, 36, 44, 38);
        p.drawArc(36, 22, 24, 28, 0, 180 * 16);
    }
    // Painting is ended before saving so the image holds every stroke.
    p.end();
    QByteArray png;
    QBuffer saida(&png);
    saida.open(QIODevice::WriteOnly);
    imagem.save(&saida, "PNG");
    return png;
}

} // namespace

void ConfiguraRestauranteDemo(const QSqlDatabase& balcao, const QString& pasta) {
    // SUBSTRING FROM 6 drops the five characters of "file:" and puts "file:" plus `pasta` in
    // front. With pasta "/home/a/pdv/", "file:Impressoes/cozinha" becomes
    // "file:/home/a/pdv/Impressoes/cozinha". Only rows of the PDV-DEMO computer with that relative
    // prefix change.
    ExecutaSql(balcao,
               "UPDATE TBTODOCAIXA SET COMPUTADOR=?, CAMINHO='file:' || ? || SUBSTRING(CAMINHO FROM 6) WHERE "
               "COMPUTADOR='PDV-DEMO' AND CAMINHO LIKE 'file:Impressoes/%'",
               {NomeComputador(), pasta});
    ExecutaSql(balcao,
               "UPDATE TBPARAMETROS SET ATIVACATRACA='SIM', MCC='SIM', MODCATRACA='ctHenry', XMLCATRACA=?",
               {pasta + "Catraca"});
    // Only groups whose IMAGEM is NULL get a picture, so pictures already stored are kept.
    QSqlQuery grupos = ExecutaSql(balcao, "SELECT ID, DESCRICAO FROM TBGRUPOS WHERE IMAGEM IS NULL");
    // Every row is read before the first UPDATE runs, so the updates never run while the SELECT's
    // result is still being walked. Descriptions are trimmed so that padded values still match the
    // names in Figura; any other name gets the bag.
    QList<QPair<int, QString>> lista;
    while (grupos.next())
        lista.append({grupos.value(0).toInt(), grupos.value(1).toString().trimmed()});
    for (const auto& [id, descricao] : lista)
        ExecutaSql(balcao, "UPDATE TBGRUPOS SET IMAGEM=? WHERE ID=?", {Figura(descricao), id});
}
