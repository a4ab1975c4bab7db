#pragma once

// ODE's report hooks: its plain messages stay silent; an error or a debug
// report, after which ODE ends the process, is printed to standard error first.
void install_ode_handlers();
