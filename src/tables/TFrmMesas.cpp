/*
 * Drives the table map. Constroi sizes the layout from the screen and builds one Mesa per table
 * number. Atualiza then paints each table as free, occupied or blocked from one read of the open
 * tables. A one-second timer calls Atualiza every third tick, and it is stopped while an order
 * screen is open. AbreMesa picks the touch or keyboard order screen. A close with a pre-sale goes
 * through MesaFechada, which emits PreVendasProntas and closes the map. The keys F11, F8, Ctrl+M
 * and Escape lead to PerguntaMesa, AbreMapaGeral, JuntaMesasMapa and closing.
 */
#include "tables/TFrmMesas.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"
#include "tables/OperacoesMesa.h"
#include "tables/TFrmAdicionaItem.h"
#include "tables/TFrmConsMesa.h"
#include "tables/TFrmJuntarMesas.h"
#include "tables/TFrmOperador.h"
#include "tables/TFrmTouch.h"

#include <QLoggingCategory>
#include <cmath>
#include <memory>

// Defines the lcMesas category that the other table screens only declare.
Q_LOGGING_CATEGORY(lcMesas, "pdv.mesas")

LayoutMapa LayoutMapa::Calcula(int largura, int altura) {
    LayoutMapa l;
    // Rows: for a height of 800, (800 - 70) / 88 = 8, minus 1 gives 7. Heights under 158 give 0.
    l.linhas = std::max(0, (altura - 70) / 88 - 1);
    // For a width of 1024, 1024 / 90 = 11.3777…, cut to 11.3777. This gives N = trunc(7 × 11.3777)
    // = 79.
    l.colunas = TruncaDecimais(4, double(largura) / 90.0);
    l.numeroMesas = int(std::trunc(l.linhas * l.colunas));
    int x = 0, faixa = 1;
    for (int n = 1; n <= l.numeroMesas; ++n) {
        // Wraps when the next icon would pass the width. At 1024 the icons sit at x = 0…900, so
        // there are 11 per band. Tables 78 and 79 land in band 8, past the 7 rows, and are marked
        // not visible.
        if (x + 90 > largura) {
            x = 0;
            ++faixa;
        }
        l.posicoes.append({n, x, faixa, faixa <= 16 && faixa <= l.linhas});
        x += 90;
    }
    return l;
}

TFrmMesas::TFrmMesas(QObject* pai) : Tela(pai) {
    Temporizador.setInterval(1000);
    // The timer fires every second, so Atualiza runs every 3 seconds.
    connect(&Temporizador, &QTimer::timeout, this, [this] {
        if (++m_ticks % 3 == 0)
            Atualiza();
    });
    // Six status panels. Atualiza overwrites indexes 4 and 5, so the list must keep at least six
    // entries.
    Paineis = QStringList{"Atalhos:", "F8 - Mapa de Mesas / Comandas", "F11 - Abrir Mesa", "", "", ""};
}

void TFrmMesas::Constroi(int largura, int altura) {
    labelMensagens = "Carregando mesas... Aguarde...";
    emit Alterada();
    // Rebuilding replaces every Mesa, so values and pictures come back only from the Atualiza that
    // follows.
    Layout = LayoutMapa::Calcula(largura, altura);
    Mesas.clear();
    for (const LayoutMapa::Posicao& p : Layout.posicoes)
        Mesas.append({p.numero, p.x, p.faixa, p.visivel});
    Atualiza();
    labelMensagens.clear();
    Temporizador.start();
    emit Alterada();
}

TFrmMesas::Mesa* TFrmMesas::Procura(int numero) {
    // Table n lives at index n - 1, which holds because Constroi appends tables 1..N in order.
    if (numero < 1 || numero > Mesas.size())
        return nullptr;
    return &Mesas[numero - 1];
}

void TFrmMesas::Atualiza() {
    // The timer is stopped so no tick runs during the read. It restarts only if it was running, so
    // a call before Constroi or while an order screen is open does not start it.
    const bool ativo = Temporizador.isActive();
    Temporizador.stop();
    try {
        const auto abertas = OperacoesMesa::LeMesasAbertas(FDataModuleConexao().ConexaoBalcao());
        Ocupadas = Bloqueadas = 0;
        for (Mesa& m : Mesas) {
            const auto a = abertas.constFind(m.numero);
            // A table missing from the result counts as 0, and so it is free.
            const double valor = a == abertas.constEnd() ? 0.0 : a->valor;
            m.valor = FormatFloat("#,##0.00", valor);
            // A value of 0 or less is free whatever its blocked flag. The else branches run only
            // when the table was found, since a missing table has value 0.
            if (valor <= 0)
                m.figura = Figura::Livre;
            else if (a->bloqueada) {
                m.figura = Figura::Bloqueada;
                ++Bloqueadas;
            } else {
                m.figura = Figura::Ocupada;
                ++Ocupadas;
            }
        }
        // The counts are reset each refresh, so the panels show only this read.
        Paineis[4] = "Mesas Ocupadas: " + QString::number(Ocupadas);
        Paineis[5] = "Mesas Bloqueadas: " + QString::number(Bloqueadas);
    } catch (const std::exception& erro) {
        // the tables keep their previous pictures until the next refresh
        qCWarning(lcMesas) << "atualização do mapa:" << erro.what();
    }
    if (ativo)
        Temporizador.start();
    emit Alterada();
}

void TFrmMesas::ZeraMesa(int numero) {
    if (Mesa* m = Procura(numero)) {
        // The table is marked free before the refresh, so it still shows free if Atualiza fails.
        m->valor = "0,00";
        m->figura = Figura::Livre;
    }
    Atualiza();
}

void TFrmMesas::BloquearMesa(int numero) {
    if (!Pergunta("Deseja Bloquear a Mesa: " + QString::number(numero) + " ?"))
        return;
    try {
        OperacoesMesa::Bloqueia(FDataModuleConexao().ConexaoBalcao(), numero, true);
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromStdString(erro.what()), "Aviso do sistema", true);
    }
    Atualiza();
}

void TFrmMesas::DesbloquearMesa(int numero) {
    // A user without CK123 sees the warning and can then have another user authorise. Without
    // authorisation nothing is asked or changed.
    if (PermissoesUsuario().CK123 != "SIM") {
        MensagemAviso("Você Não Tem Privilégios Para Efetuar esta operação...", "Aviso do sistema", true);
        if (!TFrmOperador::Autoriza("CK123"))
            return;
    }
    if (!Pergunta("Deseja Desbloquear a Mesa: " + QString::number(numero) + " ?"))
        return;
    try {
        OperacoesMesa::Bloqueia(FDataModuleConexao().ConexaoBalcao(), numero, false);
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromStdString(erro.what()), "Aviso do sistema", true);
    }
    Atualiza();
}

void TFrmMesas::AbreMesa(int numero) {
    if (numero <= 0)
        return;
    // The timer stays off while the modal order screen is open. It is restarted at the end, except
    // when the screen closed with a pre-sale, because the map itself closes then.
    Temporizador.stop();
    std::unique_ptr<TFrmAdicionaItem> pedido;
    if (ParametrosSistema().TOUCH == "SIM")
        pedido = std::make_unique<TFrmTouch>(numero);
    else
        pedido = std::make_unique<TFrmAdicionaItem>(numero);
    TFrmAdicionaItem& tela = *pedido;
    tela.FormShow();
    GetInteracao().AbreTelaModal(tela);
    // A positive PreVenda means the table was closed into a pre-sale, so the map hands it over and
    // closes.
    if (tela.PreVenda > 0) {
        MesaFechada(tela.PreVenda, tela.MensagemFechamento);
        return;
    }
    if (tela.MesaLiberada)
        ZeraMesa(numero);
    else
        Atualiza();
    Temporizador.start();
}

void TFrmMesas::MesaFechada(int npv, const QString& mensagem) {
    labelMensagens = mensagem;
    // Only the last pre-sale is kept, replacing any earlier list.
    PreVendas = {npv};
    Atualiza();
    // The signal is emitted before Fecha, so listeners read PreVendas while the map is still open.
    emit PreVendasProntas();
    Fecha(mrOk);
}

void TFrmMesas::PerguntaMesa() {
    const auto texto =
        GetInteracao().PedeTexto("Constrole de Mesas", "Informe o Número da Mesa: ", "100", false);
    if (!texto || texto->trimmed().isEmpty())
        return;
    try {
        // The number is read against Layout.numeroMesas. A bad or empty entry just shows the
        // ErroMesa message.
        AbreMesa(OperacoesMesa::LeNumeroMesa(*texto, Layout.numeroMesas));
    } catch (const ErroMesa& erro) {
        MensagemAviso(QString::fromStdString(erro.what()), "Aviso do sistema", true);
    }
}

void TFrmMesas::AbreMapaGeral() {
    TFrmConsMesa mapa;
    mapa.FormShow();
    // The chosen table is opened only on OK with a positive number. The map is refreshed either
    // way.
    if (GetInteracao().AbreTelaModal(mapa) == mrOk && mapa.MesaEscolhida > 0)
        AbreMesa(mapa.MesaEscolhida);
    Atualiza();
}

void TFrmMesas::JuntaMesasMapa() {
    TFrmJuntarMesas juntar(TFrmJuntarMesas::Modo::Mapa);
    GetInteracao().AbreTelaModal(juntar);
    // The map is refreshed before the destination table is opened, and only a successful join
    // opens it.
    Atualiza();
    if (juntar.Juntou && juntar.Destino > 0)
        AbreMesa(juntar.Destino);
}

bool TFrmMesas::TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) {
    // Ctrl+M is checked before the switch. Unhandled keys return false instead of going to a base
    // class.
    if (tecla == Qt::Key_M && (modificadores & Qt::ControlModifier)) {
        JuntaMesasMapa();
        return true;
    }
    switch (tecla) {
    case Qt::Key_F11:
        PerguntaMesa();
        return true;
    case Qt::Key_F8:
        AbreMapaGeral();
        return true;
    case Qt::Key_Escape:
        // The timer is stopped before closing, so no refresh runs after Escape.
        Temporizador.stop();
        Fecha(mrCancel);
        return true;
    default:
        return false;
    }
}
