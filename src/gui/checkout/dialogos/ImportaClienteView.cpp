#include "gui/checkout/dialogos/ImportaClienteView.h"

#include "checkout/dialogos/TFImportaCliente.h"
#include "gui/app/InteracaoQt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFImportaCliente, ImportaClienteView)

ImportaClienteView::ImportaClienteView(TFImportaCliente& tela, QWidget* pai)
    : JanelaDialogo(tela, TFImportaCliente::Caption, pai), m_tela(tela) {
    auto* layout = new QVBoxLayout(this);
    auto* pesquisa = new QHBoxLayout;
    pesquisa->addWidget(new QLabel("Procura por:", this));
    m_localiza = new QLineEdit(this);
    m_localiza->setObjectName("EditLocaliza");
    pesquisa->addWidget(m_localiza, 1);
    QPushButton* localizar = Botao("Pesquisar", "btnLocaliza");
    pesquisa->addWidget(localizar);
    layout->addLayout(pesquisa);

    m_grade = Grade(m_tela.Grade);
    m_grade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(m_grade, 1);

    layout->addLayout(LinhaConfirmaCancela(m_tela));

    connect(m_localiza, &QLineEdit::textEdited, &m_tela, &TFImportaCliente::DefineLocaliza);
    connect(localizar, &QPushButton::clicked, &m_tela, &TFImportaCliente::BotaoLocalizaClick);
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentRowChanged, &m_tela,
            [this](const QModelIndex& atual) { m_tela.DefineLinhaAtual(atual.row()); });
    resize(720, 480);
    Vincula();
}

bool ImportaClienteView::Enter(const QString& controle) {
    if (controle == "EditLocaliza")
        m_tela.EnterLocaliza();
    else if (controle == "Grade")
        m_tela.Confirma();
    else
        return false;
    return true;
}

void ImportaClienteView::Atualiza() {
    MostraTexto(m_localiza, m_tela.EditLocaliza());
    SelecionaLinha(m_grade, m_tela.LinhaAtual());
}
