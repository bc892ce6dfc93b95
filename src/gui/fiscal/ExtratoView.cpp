/*
 * Registers ExtratoView as the window shown for report previews.
 */
#include "gui/fiscal/ExtratoView.h"

#include "gui/app/InteracaoQt.h"

PDV_REGISTRA_TELA(Relatorio::Visualizacao, ExtratoView)
