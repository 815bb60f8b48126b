"""The render tool's module, one file a job: script (render scripts read into steps), xsession
(Xvfb, the program in its window, events and screenshots), pictures (window dumps decoded,
pixels, PNG), trace (the console trace cut into frames), animation (GIF and film), run (OUTDIR,
its lock and the replay of a script), programs (the programs it drives) and common (errors,
escaping, child processes, whole files). The end-to-end tests drive the programs through the
same code, so what the tests check is what users get."""
