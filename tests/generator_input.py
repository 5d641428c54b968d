"""A small catalogue the generator accepts, with its search terms, and how to run the generator."""

import subprocess

HEADER = "slug\tversion\tdeprecated\tauthor\tpath\n"
GOOD_ROWS = [
    "ab-testing\t4.0.96\t0\tMichael Richins\tM4 2A2 2 0 0 0 2 4V12H4Z\n",
    "xmpp\t1.5.54\t1\tGoogle\tM1 1H2V2Z\n",
    "numeric-10\t4.0.96\t0\tJürgen Öhm\tM0 0L1 1Z\n",
]
GOOD_INPUT = (HEADER + "".join(GOOD_ROWS)).encode()

TERMS_HEADER = "slug\tbase\taliases\tcategories\n"
GOOD_TERMS_ROWS = [
    "ab-testing\tab-testing\tsplit-test experiment\tDeveloper / Languages\n",
    "xmpp\txmpp\t\tBrand / Logo;Social Media\n",
    "numeric-10\tab-testing\t10 ten\t\n",
]
GOOD_TERMS = (TERMS_HEADER + "".join(GOOD_TERMS_ROWS)).encode()

VOCABULARY_HEADER = "word\ticons\tmeans\treason\n"
GOOD_VOCABULARY_ROWS = [
    "split\tab-testing\t\ttwo groups compared\n",
    "ten\t\t10\tthe number in words\n",
    "chat-protocol\txmpp numeric-10\t\twhat xmpp is\n",
]
GOOD_VOCABULARY = (VOCABULARY_HEADER + "".join(GOOD_VOCABULARY_ROWS)).encode()

CORRECTIONS_HEADER = "slug\tcorrection\tvalue\treason\n"
GOOD_CORRECTIONS_ROWS = [
    "numeric-10\tbase\tnumeric-10\ta number, not a test\n",
    "ab-testing\tgeneral-alias\texperiment\tmany icons show an experiment\n",
]
GOOD_CORRECTIONS = (CORRECTIONS_HEADER + "".join(GOOD_CORRECTIONS_ROWS)).encode()


def replace_row(row_index, old, new, rows=GOOD_ROWS, header=HEADER):
    """The input made of `header` and `rows`, with `old` replaced by `new` (text or raw bytes) in one row."""
    encoded = [row.encode() for row in rows]
    old = old.encode()
    assert old in encoded[row_index]
    encoded[row_index] = encoded[row_index].replace(old, new if isinstance(new, bytes) else new.encode(), 1)
    return header.encode() + b"".join(encoded)


def output_files(directory):
    """Every file the generator wrote under `directory`, by its relative path."""
    return {str(path.relative_to(directory)): path.read_bytes() for path in directory.rglob("*") if path.is_file()}


def run_generator(generator, input_path, output_dir, *search_inputs, release=None, list_outputs=False):
    """Runs the generator on icons.tsv and, if given, the search terms, vocabulary and corrections, in that order,
    held to the release's pin if given, or only listing what it would write."""
    options = [*(["--release", str(release)] if release else []), *(["--list-outputs"] if list_outputs else [])]
    inputs = [str(input_path), *map(str, search_inputs)]
    return subprocess.run([str(generator), *options, *inputs, str(output_dir)], capture_output=True, text=True)


def assert_refused(result, path, line, reason, output_dir):
    """The generator refused `path` with one line, FILE:LINE: reason, and wrote nothing."""
    assert result.returncode == 1
    assert result.stderr.startswith(f"{path}:{line}: "), result.stderr
    assert reason in result.stderr
    assert len(result.stderr.splitlines()) == 1
    assert not output_dir.exists()
