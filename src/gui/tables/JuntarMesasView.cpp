/*
 * Form for joining tables: a field for the tables, a label listing the collected numbers, the
 * destination field and a button. Enter in the tables field, only in Mapa mode, hands the text to
 * MesasEnter and then copies Mesas, ParaMesa and Coletadas back into the form. The button copies
 * both fields into TFrmJuntarMesas and calls Juntar.
 */
#include "gui/tables/JuntarMesasView.h"

#include "gui/app/InteracaoQt.h"
#include "tables/TFrmJuntarMesas.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PDV_REGISTRA_TELA(TFrmJuntarMesas, JuntarMesasView)

JuntarMesasView::JuntarMesasView(TFrmJuntarMesas& tela, QWidget* pai)
    : JanelaMesa(tela, tela.Legenda, pai), m_tela(tela) {
    auto* layout = new QFormLayout(this);
    auto* mesas = new QLineEdit(this);
    auto* para = new QLineEdit(tela.ParaMesa, this);
    auto* coletadas = new QLabel(this);
    mesas->setMinimumHeight(40);
    para->setMinimumHeight(40);
    layout->addRow(tela.Rotulo, mesas);
    layout->addRow("", coletadas);
    layout->addRow("Para a Mesa:", para);
    auto* juntar = Botao("Juntar Mesas", this);
    layout->addRow(juntar);
    connect(mesas, &QLineEdit::returnPressed, this, [this, mesas, para, coletadas] {
        // In any other mode Enter here does nothing, and only the button acts.
        if (m_tela.modo != TFrmJuntarMesas::Modo::Mapa)
            return;
        m_tela.Mesas = mesas->text();
        m_tela.MesasEnter();
        // Whatever MesasEnter left in Mesas and ParaMesa replaces the fields; Coletadas {3, 5}
        // shows as "3 / 5".
        mesas->setText(m_tela.Mesas);
        para->setText(m_tela.ParaMesa);
        QStringList lista;
        for (int m : m_tela.Coletadas)
            lista << QString::number(m);
        coletadas->setText(lista.join(" / "));
    });
    connect(juntar, &QPushButton::clicked, this, [this, mesas, para] {
        m_tela.Mesas = mesas->text();
        m_tela.ParaMesa = para->text();
        m_tela.Juntar();
    });
    mesas->setFocus();
}
