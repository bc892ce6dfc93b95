/*
 * Lets a back-office user authorise an operation on a table. FormShow lists the active users and
 * sets focus. Acessar checks the typed password against the stored value for the typed name,
 * upgrades a non-hash value to a hash, then checks that the requested right is one of DireitosMesa
 * and that the user holds it. Success stores who authorised and closes with OK. Autoriza wraps the
 * whole dialog and returns only whether it closed with OK.
 */
#include "tables/TFrmOperador.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "config/BancoFirebird.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModuleConexao.h"
#include "persistence/SenhaOperador.h"

#include <QSqlQuery>

namespace {
const char* const TituloAviso = "Aviso do Sistema...";
// Only these rights can be granted here. Any other Direito is refused even for a user who holds
// it.
const QStringList DireitosMesa{"CK120", "CK121", "CK123", "CK173", "CK176"};
} // namespace

TFrmOperador::TFrmOperador(const QString& direito, const QString& modo, QObject* pai)
    : TelaDialogo(pai), Direito(direito), Modo(modo) {}

void TFrmOperador::FormShow() {
    Usuarios.clear();
    try {
        QSqlQuery q = ExecutaSql(FDataModuleConexao().ConexaoBalcao(),
                                 "SELECT USUARIO,ID FROM TBUSUARIOS WHERE ATIVO=? ORDER BY USUARIO", {"S"});
        while (q.next())
            Usuarios << q.value(0).toString();
    } catch (const ErroBanco& erro) {
        MensagemAviso(QString::fromStdString(erro.what()), TituloAviso, true);
    }
    // Focus goes to the user field when the list is empty, and to the password otherwise.
    PedeFoco(Usuarios.isEmpty() ? "Usuario" : "Senha");
}

void TFrmOperador::Acessar() {
    if (Usuario.trimmed().isEmpty())
        return;
    try {
        const QSqlDatabase banco = FDataModuleConexao().ConexaoBalcao();
        // The password is checked against the hash after a lookup by name; a value the
        // back office stored in its own form is accepted once and replaced by the hash.
        QSqlQuery q = ExecutaSql(banco, "SELECT ID,USUARIO,SENHA FROM TBUSUARIOS WHERE ATIVO=? AND USUARIO=?",
                                 {"S", Usuario});
        const QString digitada = Senha;
        // The password is cleared as soon as it is copied, so it does not stay in the property
        // after the attempt.
        Senha.clear();
        int id = 0;
        QString nome, gravada;
        bool confere = false;
        // Several active rows may share a name. The loop stops at the first row whose password
        // matches, and id and nome come from that row.
        while (!confere && q.next()) {
            gravada = q.value(2).toString();
            confere = SenhaOperador::Confere(digitada, gravada);
            id = q.value(0).toInt();
            nome = q.value(1).toString();
        }
        if (!confere) {
            MensagemAviso("Operador / Senha Inválidos", TituloAviso, true);
            Fecha(mrCancel);
            return;
        }
        // Runs only after a match, so the stored value is rewritten with the hash of the password
        // that matched it.
        if (!SenhaOperador::EhHash(gravada))
            ExecutaSql(banco, "UPDATE TBUSUARIOS SET SENHA=? WHERE ID=?",
                       {SenhaOperador::Hash(digitada), id});
        // An id of 0 leaves the dialog open so the user can try again, unlike the other failures,
        // which cancel.
        if (id == 0) {
            MensagemAviso(
                "Não foi possível obter os dados do operador selecionado\rSelecione o Operador novamente",
                TituloAviso, true);
            return;
        }
        if (!DireitosMesa.contains(Direito) || !PermissaoUsuario(id, Direito)) {
            MensagemAviso("Você não tem os privilégios necessários para executar esta operação", TituloAviso,
                          true);
            Fecha(mrCancel);
            return;
        }
        NomeAutorizou = nome;
        IdAutorizou = id;
        Fecha(mrOk);
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromStdString(erro.what()), TituloAviso, true);
        Fecha(mrCancel);
    }
}

// The local dialog is discarded, so callers get only the result, not NomeAutorizou or IdAutorizou.
bool TFrmOperador::Autoriza(const QString& direito, const QString& modo) {
    TFrmOperador tela(direito, modo);
    tela.FormShow();
    return GetInteracao().AbreTelaModal(tela) == mrOk;
}
