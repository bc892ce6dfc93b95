#pragma once

#include <QString>

class TNfceOperadorVO;

// The cash-session operations the sale screen and the function menu start. Each
// one talks to the person through GetInteracao() and leaves nothing half-stored.

// "Você não tem permissão para acessar esta funcão."
extern const char* const SemPermissao;

// The value of a right ("F8", "MFF8", "MF1".."MF11", "Libera") in an operator's
// record; empty for an unknown name.
QString DireitoOperador(const TNfceOperadorVO& operador, const QString& direito);

// The rule of guarded commands: true when the logged operator holds the right
// ("SIM"). Otherwise (after SemPermissao when avisaAntes) a manager logs in with
// "Login Gerente/Supervisor" and the command runs only when that manager holds the
// right too. Messages are shown titled `titulo`, in the error style.
bool AutorizaFuncao(const QString& direito, bool avisaAntes, const QString& titulo = "Informação do Sistema");

// "Já existe um movimento aberto." when a session is open; otherwise the opening
// screen TFIniciaMovimento.
void IniciaMovimento();

// Right MF2, then the closing screen TFEncerraMovimento; true when the session was
// closed. The caller returns the sale screen to its idle layout afterwards.
bool EncerraMovimento();

// A withdrawal (right MF3) or a supply (right MF4) of the open session: the value
// dialog, the record, the session's total and the slip.
void Sangria();
void Suprimento();

// "Emitir Conferência do Caixa": the conference slip of the open session.
void EmiteConferenciaCaixa();
