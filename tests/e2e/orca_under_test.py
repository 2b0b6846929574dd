#!/usr/bin/python3
"""Starts Debian's Orca for a test: the stock program, with three things of
its start changed so that it can run beside other people's Orca on the same
machine and says nothing aloud.

- Its process takes the name `orca-under-test`, not `orca`: another Orca
  started with --replace kills every process of its user named `orca`, and
  one started plainly refuses to run while one is found.
- It looks for no other Orca for the same reason the other way round: each
  runs on a session bus and an accessibility bus of its own, so two never
  meet.
- No speech server: Orca writes every utterance to its debug file
  (`SPEECH OUTPUT: '...'`) before it hands it on, and with none it hands it
  to no one. (speech-dispatcher hung Orca within seconds here.) Braille and
  sound are off.
- The debug file is written line by line, at the level of the utterances:
  Orca's own opening of it buffers a few kilobytes, so that what was said
  showed up there only with what Orca logged after it.

Usage: orca_under_test.py PREFS_DIR DEBUG_FILE
"""
import ctypes
import sys

ORCA = "/usr/bin/orca"
NAME = b"orca-under-test"


def main():
    prefs, debug_file = sys.argv[1:3]
    with open(ORCA) as f:
        source = f.read()
    # The stock script, run as a module of its own name so that its own
    # `if __name__ == "__main__"` does not start it before the changes.
    script = {"__name__": "orca_script", "__file__": ORCA}
    exec(compile(source, ORCA, "exec"), script)

    def set_process_name(_name):
        sys.argv[0] = NAME.decode()
        libc = ctypes.CDLL("libc.so.6")
        libc.prctl(15, ctypes.c_char_p(NAME), 0, 0, 0)  # PR_SET_NAME
        return True

    script["setProcessName"] = set_process_name
    script["otherOrcas"] = lambda: []

    from orca import debug, settings
    debug.debugLevel = debug.LEVEL_INFO
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(debug_file, "w", buffering=1)
    settings.speechServerFactory = None
    settings.speechFactoryModules = []
    settings.enableBraille = False
    settings.enableSound = False
    settings.enableTutorialMessages = False
    sys.argv = [NAME.decode(), "--user-prefs", prefs]
    sys.exit(script["main"]())


if __name__ == "__main__":
    main()
