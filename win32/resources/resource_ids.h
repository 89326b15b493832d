#pragma once

// Numbers of the resources in lagrange-interpolation.rc, for the program to
// load them by: LoadIconW(instance, MAKEINTRESOURCEW(LAGRANGE_ICON_ID)).

// The program's icon. Explorer shows the first icon of an executable, so it
// has the lowest number.
#define LAGRANGE_ICON_ID 1
