#pragma once

// Links the views of the modal screens into the program (see PDV_USA_TELA).
void RegistraTelas();
