#pragma once

#include "platform/sat/CFe.h"

#include <libxml/tree.h>

// Readers of the groups the sale and the cancellation share.
void LeIdeCFe(const xmlNode* no, CFe::Ide& ide);
void LeEmitCFe(const xmlNode* no, CFe::Emit& e);
void LeDestCFe(const xmlNode* no, CFe::Dest& dest);
void LeObsFiscoCFe(const xmlNode* pai, QList<CFe::ObsFisco>& lista);
