#pragma once

// The maker's texts printed on fiscal documents; a build may set them with -D.
#ifndef PDV_TELEFONE_SUPORTE
#define PDV_TELEFONE_SUPORTE "Suporte: consulte o revendedor do sistema"
#endif

// The software-identification line at the foot of the receipts (the maker's web address).
#ifndef PDV_SITE_FABRICANTE
#define PDV_SITE_FABRICANTE ""
#endif
