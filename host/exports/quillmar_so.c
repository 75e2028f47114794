/* The shared library is made of the host subsystem's archive; this file only
 * gives the target a source of its own. */
