#pragma once
// The program's icon, the same pictures as the menu entry's (sizes 16 to 256).
#include <QIcon>

QIcon ProgramIcon();
