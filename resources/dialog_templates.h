// The program's dialog templates: 501 range input, 520 places, 600
// attributes, 32514 text input, 22000 About.
#pragma once

#include "platform/dialog_template.h"

const TDialogTemplateTable& ProgramDialogTemplates();
