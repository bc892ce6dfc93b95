/*
 * Lists today's pending pre-sales and takes a DAV number, typed or picked from the grid, for
 * loading. Moving in the grid overwrites the typed number. Carrega parses the text with
 * LeNumerosDAV, stores it normalised by TextoNumerosDAV in DAV, then closes with mrOk.
 */
#include "checkout/dialogos/TFrmF3Dav.h"

#include "Util/Biblioteca.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "checkout/dialogos/ApoioDialogos.h"

namespace {

const char* const TituloAviso = "Aviso dos sistema";

} // namespace

TFrmF3Dav::TFrmF3Dav(QObject* pai)
    : TelaDialogo(pai), Grade({{"DATA", "DATA", {}},
                               {"DAV", "DAV", {}},
                               {"CLIENTE", "CLIENTE", {}},
                               {"TPFORMA", "FORMA", {}},
                               {"DESCFORMA", "DESCRIÇÃO", {}},
                               {"VALOR", "VALOR", "#,##0.00"}}) {}

void TFrmF3Dav::DefineNumeroDAV(const QString& numero) {
    if (numero == m_numero)
        return;
    m_numero = numero;
    emit Alterada();
}

void TFrmF3Dav::DefineLinhaAtual(int linha) {
    // Rows outside the grid are ignored, and the typed number is kept.
    if (linha < 0 || linha >= Grade.rowCount())
        return;
    m_linha = linha;
    m_numero = Grade.Valor(linha, "DAV").toString();
    emit Alterada();
}

void TFrmF3Dav::FormShow() {
    const QDate hoje = GetRelogio().Hoje();
    try {
        Grade.DefineLinhas(PreVendasPendentes(hoje, hoje));
    } catch (const std::exception& erro) {
        Grade.Limpa();
        MostraErro(erro);
    }
    // No row is current after loading, even when the grid has rows.
    m_linha = -1;
    PanelRegistros = QString::number(Grade.rowCount()) + " - Registros Encontrados...";
    PedeFoco("NumeroDAV");
}

void TFrmF3Dav::Carrega() {
    if (m_numero.trimmed().isEmpty()) {
        MensagemAviso("É necessário informar um número de DAV para utilizar esta funão", TituloAviso);
        PedeFoco("NumeroDAV");
        return;
    }
    // nullopt means the text is not a valid DAV list; it is refused and focus returns to the
    // field.
    const std::optional<QList<int>> numeros = LeNumerosDAV(m_numero);
    if (!numeros) {
        MensagemAviso(MensagemDAVInvalido, TituloAviso, true);
        PedeFoco("NumeroDAV");
        return;
    }
    // DAV receives the normalised text, not the raw entry.
    DAV = TextoNumerosDAV(*numeros);
    Fecha(mrOk);
}

bool TFrmF3Dav::TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) {
    // Keys other than Enter go first to SetaParaGrade and reach the base dialog only when it
    // declines them.
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
        return SetaParaGrade(tecla) || TelaDialogo::TeclaPressionada(tecla, modificadores);
    Carrega();
    return true;
}
