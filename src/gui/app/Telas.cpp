#include "gui/app/Telas.h"

#include "gui/app/InteracaoQt.h"

void RegistraTelas() {
    PDV_USA_TELA(CaixaView);
    PDV_USA_TELA(ConfigConexaoView);
    PDV_USA_TELA(ColunasView);
}
