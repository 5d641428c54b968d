"""A small catalogue the generator accepts, and how to run the generator."""

import subprocess

HEADER = "slug\tversion\tdeprecated\tauthor\tpath\n"
GOOD_ROWS = [
    "ab-testing\t4.0.96\t0\tMichael Richins\tM4 2A2 2 0 0 0 2 4V12H4Z\n",
    "xmpp\t1.5.54\t1\tGoogle\tM1 1H2V2Z\n",
    "numeric-10\t4.0.96\t0\tJürgen Öhm\tM0 0L1 1Z\n",
]
GOOD_INPUT = (HEADER + "".join(GOOD_ROWS)).encode()


def run_generator(generator, input_path, output_dir):
    return subprocess.run([str(generator), str(input_path), str(output_dir)], capture_output=True, text=True)
