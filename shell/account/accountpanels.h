#pragma once
#include "shell/funcs/startparts.h"

// The start window's registration and password-recovery panels: the two frames behind the
// panel interface the start window knows.
std::unique_ptr<IAccountPanel> MakeRegistrationPanel(QWidget* parent);
std::unique_ptr<IAccountPanel> MakeRecoveryPanel(QWidget* parent);
