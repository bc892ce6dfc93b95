#include "gui/app/InteracaoQt.h"
