// tessivar_kit's search, for a page: the same results as tessivar_kit.search,
// from the same index file and the contract the kit hands over with it.
//
//   const index = tessivarSearch.open(bytes, contract);   // a Uint8Array of the index file
//   index.search("camera with a slash", { deprecated: false, category: null });
//   // -> { found: [ranks], corrected, leftOut, hiddenDeprecated } or { error }
//
// The contract (tessivar_kit._index.SearchIndex.contract with the kit's search
// constants) says where each section lies and every rule constant: typo
// thresholds, stop words, stem and word budgets, the levels' points. This file
// spells none of them. It defines the one global `tessivarSearch` (or the
// module's exports under CommonJS) and needs nothing else.
"use strict";
(function (root, define) {
  if (typeof module === "object" && module.exports) module.exports = define();
  else root.tessivarSearch = define();
})(typeof self !== "undefined" ? self : this, function () {
  // --- Snowball's English stemmer, as snowballstemmer makes its stems --------
  const STEMMER = "snowball english";
  const VOWELS = "aeiouy", VOWELS_WXY = "aeiouywxY", VALID_LI = "cdeghkmnrt";
  const R1_PREFIXES = ["arsen", "commun", "emerg", "gener", "inter", "later", "organ", "past", "univers"];
  const EXCEPTIONS = {
    skis: "ski", skies: "sky", idly: "idl", gently: "gentl", ugly: "ugli", early: "earli", only: "onli",
    singly: "singl", andes: "andes", atlas: "atlas", bias: "bias", cosmos: "cosmos", howe: "howe", news: "news",
    sky: "sky",
  };
  const STEP2 = [
    ["ational", "ate"], ["tional", "tion"], ["enci", "ence"], ["anci", "ance"], ["abli", "able"], ["entli", "ent"],
    ["ization", "ize"], ["izer", "ize"], ["ation", "ate"], ["ator", "ate"], ["alism", "al"], ["aliti", "al"],
    ["alli", "al"], ["fulness", "ful"], ["fulli", "ful"], ["ousli", "ous"], ["ousness", "ous"], ["iveness", "ive"],
    ["iviti", "ive"], ["biliti", "ble"], ["bli", "ble"], ["ogist", "og"], ["ogi", "og"], ["lessli", "less"], ["li", ""],
  ];
  const STEP3 = [
    ["ational", "ate"], ["tional", "tion"], ["alize", "al"], ["icate", "ic"], ["iciti", "ic"], ["ical", "ic"],
    ["ative", ""], ["ful", ""], ["ness", ""],
  ];
  const STEP4 = [
    "ement", "ment", "ance", "ence", "able", "ible", "ant", "ent", "ism", "ate", "iti", "ous", "ive", "ize", "ion", "al",
    "er", "ic",
  ];
  const isVowel = (letter) => VOWELS.includes(letter);
  const longest = (word, suffixes) => {
    let best = null;
    for (const entry of suffixes) {
      const suffix = typeof entry === "string" ? entry : entry[0];
      if (word.endsWith(suffix) && (best === null || suffix.length > (typeof best === "string" ? best : best[0]).length)) best = entry;
    }
    return best;
  };
  // Where the region after the first non-vowel that follows a vowel starts, from `from` on.
  const regionAfter = (word, from) => {
    for (let at = from + 1; at < word.length; at++) if (!isVowel(word[at]) && isVowel(word[at - 1])) return at + 1;
    return word.length;
  };
  // Whether the word ends in a short syllable.
  const shortSyllable = (word) => {
    const n = word.length;
    if (word.endsWith("past")) return true;
    if (n >= 3 && !VOWELS_WXY.includes(word[n - 1]) && isVowel(word[n - 2]) && !isVowel(word[n - 3])) return true;
    return n === 2 && !isVowel(word[1]) && isVowel(word[0]);
  };

  function stem(word) {
    if (Object.prototype.hasOwnProperty.call(EXCEPTIONS, word)) return EXCEPTIONS[word];
    if (word.length < 3) return word;
    let yFound = false;
    if (word[0] === "y") { word = "Y" + word.slice(1); yFound = true; }
    for (let at = 1; at < word.length; at++) {
      if (word[at] === "y" && isVowel(word[at - 1])) { word = word.slice(0, at) + "Y" + word.slice(at + 1); yFound = true; }
    }
    const prefix = R1_PREFIXES.find((start) => word.startsWith(start));
    const p1 = prefix !== undefined ? prefix.length : regionAfter(word, 0);
    const p2 = regionAfter(word, p1);
    // Step 1a.
    if (word.endsWith("sses")) word = word.slice(0, -2);
    else if (word.endsWith("ied") || word.endsWith("ies")) word = word.slice(0, -3) + (word.length > 4 ? "i" : "ie");
    else if (word.endsWith("us") || word.endsWith("ss")) { /* kept */ }
    else if (word.endsWith("s") && word.length >= 3 && Array.from(word.slice(0, -2)).some(isVowel)) word = word.slice(0, -1);
    // Step 1b.
    const ending = longest(word, ["eedly", "ingly", "edly", "eed", "ing", "ed"]);
    if (ending === "eed" || ending === "eedly") {
      const before = word.slice(0, -ending.length);
      if (before.length >= p1 && !["succ", "proc", "exc"].includes(before)) word = before + "ee";
    } else if (ending !== null) {
      const before = word.slice(0, -ending.length);
      let general = true;
      if (ending === "ing") {
        const special = longest(before, ["even", "cann", "inn", "earr", "herr", "out", "y"]);
        if (special === "y") {
          if (before.length === 2 && !isVowel(before[0])) { word = before.slice(0, -1) + "ie"; general = false; }
        } else if (special !== null && special === before) {
          general = false;
        }
      }
      if (general && [...before].some(isVowel)) {
        word = before;
        const end = longest(word, ["at", "bl", "iz", "bb", "dd", "ff", "gg", "mm", "nn", "pp", "rr", "tt"]);
        if (end === "at" || end === "bl" || end === "iz") word += "e";
        else if (end !== null) {
          if (!(word.length === 3 && "aeo".includes(word[0]))) word = word.slice(0, -1);
        } else if (word.length === p1 && shortSyllable(word)) word += "e";
      }
    }
    // Step 1c.
    const last = word.length - 1;
    if (last >= 2 && (word[last] === "y" || word[last] === "Y") && !isVowel(word[last - 1])) word = word.slice(0, last) + "i";
    // Step 2.
    const two = longest(word, STEP2);
    if (two !== null && word.length - two[0].length >= p1) {
      const before = word.slice(0, -two[0].length);
      if (two[0] === "li") { if (VALID_LI.includes(before.slice(-1)) && before.length > 0) word = before; }
      else if (two[0] === "ogi") { if (before.endsWith("l")) word = before + "og"; }
      else word = before + two[1];
    }
    // Step 3.
    const three = longest(word, STEP3);
    if (three !== null && word.length - three[0].length >= p1) {
      if (three[0] !== "ative" || word.length - three[0].length >= p2) word = word.slice(0, -three[0].length) + three[1];
    }
    // Step 4.
    const four = longest(word, STEP4);
    if (four !== null && word.length - four.length >= p2) {
      const before = word.slice(0, -four.length);
      if (four !== "ion" || before.endsWith("s") || before.endsWith("t")) word = before;
    }
    // Step 5.
    if (word.endsWith("e")) {
      const before = word.slice(0, -1);
      if (before.length >= p2 || (before.length >= p1 && !shortSyllable(before))) word = before;
    } else if (word.endsWith("ll") && word.length - 1 >= p2) {
      word = word.slice(0, -1);
    }
    return yFound ? word.replaceAll("Y", "y") : word;
  }

  // --- The index -------------------------------------------------------------

  function open(bytes, contract) {
    if (contract.stemmer !== STEMMER) throw new Error(`the index asks for the stemmer ${contract.stemmer}, not ${STEMMER}`);
    const decoder = new TextDecoder();
    const section = (name) => contract.sections[name];
    const text = (name) => {
      const [at, length] = section(name);
      return length ? decoder.decode(bytes.subarray(at, at + length)).split("\n") : [];
    };
    const numbers = (Type) => (name) => { const [at, length] = section(name); return new Type(bytes.buffer, bytes.byteOffset + at, length / Type.BYTES_PER_ELEMENT); };
    const u16 = numbers(Uint16Array), u32 = numbers(Uint32Array);
    const listPair = (starts, entries) => ({ starts: u32(starts), entries: u16(entries) });
    const slugs = text("slugs");
    const index = {
      slugs, authors: text("authors"), authorOf: u16("author_of"), deprecated: u16("deprecated"), baseOf: u16("base_of"),
      naturalOrder: u16("natural_order"), variantCount: u16("variant_count"), twinCount: u16("twin_count"),
      aliases: text("aliases"), aliasIcons: listPair("alias_icon_starts", "alias_icons"),
      iconAliases: listPair("icon_alias_starts", "icon_aliases"),
      categories: text("categories"), categoryIcons: listPair("category_icon_starts", "category_icons"),
      iconCategories: listPair("icon_category_starts", "icon_categories"),
      vocabulary: text("vocabulary"), vocabularyIcons: listPair("vocabulary_icon_starts", "vocabulary_icons"),
      meanings: listPair("meaning_starts", "meanings"),
      words: text("words"), stems: text("stems"), stemOrder: u16("stem_order"), realWords: text("real_words"),
      slugWordIcons: listPair("slug_word_starts", "slug_word_icons"),
      aliasWordIcons: listPair("alias_word_starts", "alias_word_icons"),
      categoryWordIcons: listPair("category_word_starts", "category_word_icons"),
      rankOf: new Map(slugs.map((slug, rank) => [slug, rank])),
    };
    index.count = slugs.length;
    index.isDeprecated = new Uint8Array(index.count);
    for (const rank of index.deprecated) index.isDeprecated[rank] = 1;
    index.listOf = (lists, number) => lists.entries.subarray(lists.starts[number], lists.starts[number + 1]);
    index.allowed = (options) => allowedBy(index, contract, options, []).allowed;
    index.search = (query, options) => search(index, contract, query, options);
    return index;
  }

  // --- Searching -------------------------------------------------------------

  function wordsOf(text) {
    if (/[\x80-\uffff]/.test(text)) text = text.normalize("NFKD").replace(/\p{M}/gu, "");
    return text.toLowerCase().replace(/[^a-z0-9]+/g, " ").split(" ").filter(Boolean);
  }

  function parse(query, authorPrefix) {
    const words = [], authors = [];
    for (const token of query.split(/\s+/).filter(Boolean)) {
      if (token.slice(0, authorPrefix.length).toLowerCase() === authorPrefix) authors.push(...wordsOf(token.slice(authorPrefix.length)));
      else words.push(...wordsOf(token));
    }
    return { words, authors };
  }

  // Where `value` would stand among the entries of `sorted` from `from` on;
  // `entry` reads the entry at a place, for a list sorted through another.
  function lowerBound(sorted, value, from = 0, entry = (at) => sorted[at]) {
    let low = from, high = sorted.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (entry(middle) < value) low = middle + 1; else high = middle;
    }
    return low;
  }

  function position(sorted, value) {
    const at = lowerBound(sorted, value);
    return sorted[at] === value ? at : null;
  }

  // How two keys of numbers compare, the first number that differs deciding.
  function compareKeys(first, second) {
    for (let at = 0; at < first.length; at++) if (first[at] !== second[at]) return first[at] - second[at];
    return 0;
  }

  // Optimal string alignment distance, or limit + 1 if it is more than limit.
  function distance(first, second, limit) {
    if (Math.abs(first.length - second.length) > limit) return limit + 1;
    let before = [], previous = Array.from({ length: second.length + 1 }, (_, j) => j);
    for (let i = 1; i <= first.length; i++) {
      const current = [i];
      let smallest = i;
      for (let j = 1; j <= second.length; j++) {
        const letter = first[i - 1], other = second[j - 1];
        let value = Math.min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (letter !== other ? 1 : 0));
        if (i > 1 && j > 1 && letter === second[j - 2] && first[i - 2] === other && letter !== other) {
          value = Math.min(value, before[j - 2] + 1);
        }
        current.push(value);
        smallest = Math.min(smallest, value);
      }
      if (smallest > limit) return limit + 1;
      before = previous;
      previous = current;
    }
    return Math.min(previous[second.length], limit + 1);
  }

  // What a query word that is no word of the index stands for: the words it
  // shares a stem with, or the word it is a typo of, within the query's budgets.
  function spelling(index, contract) {
    const parameters = contract.parameters;
    const shortestTypoWord = Number(parameters.shortest_typo_word), twoTyposFrom = Number(parameters.two_typos_from);
    const longestWord = Number(parameters.longest_word);
    const words = index.words;
    let correctionsLeft = contract.mostCorrections, stemsLeft = contract.mostStemmed;
    const size = (lists, number) => lists.starts[number + 1] - lists.starts[number];
    const frequency = (number) => size(index.slugWordIcons, number) + size(index.aliasWordIcons, number);
    const isReal = (word) => position(index.realWords, word) !== null;
    const sameStem = (word) => {
      if (word.length < contract.shortestStemmed || !/^[a-z]+$/.test(word) || !stemsLeft) return [];
      if (position(words, word) !== null || position(words, word + "s") !== null) return [];
      stemsLeft--;
      const stemmedWord = stem(word), order = index.stemOrder, stemAt = (at) => index.stems[order[at]];
      const found = [];
      for (let at = lowerBound(order, stemmedWord, 0, stemAt); at < order.length && stemAt(at) === stemmedWord; at++) found.push(order[at]);
      return found;
    };
    const closest = (word) => {
      if (word.length < shortestTypoWord || !correctionsLeft || isReal(word)) return null;
      const typos = word.length < twoTyposFrom ? 1 : 2;
      if (word.length - typos > longestWord) return null;
      correctionsLeft--;
      let best = null;
      words.forEach((candidate, number) => {
        if (candidate.length < shortestTypoWord - 1) return;
        const found = distance(word, candidate, typos);
        if (found > typos) return;
        const key = [found, -frequency(number), number];
        if (best === null || compareKeys(key, best) < 0) best = key;
      });
      return best === null ? null : words[best[2]];
    };
    // Each word's answer is worked out once a query.
    const kept = (find, answers = new Map()) => (word) => { if (!answers.has(word)) answers.set(word, find(word)); return answers.get(word); };
    return { isReal, stemmed: kept(sameStem), correction: kept(closest) };
  }

  const startsAWord = (index, word) => (index.words[lowerBound(index.words, word)] || "").startsWith(word);

  // The words with compounds written as the index writes them (see
  // tessivar_kit._matching.compounds_as_written).
  function compoundsAsWritten(index, contract, words, spelt) {
    const isWord = (word) => position(index.words, word) !== null;
    const letters = (word) => /^[a-z]+$/.test(word);
    const longestWord = Number(contract.parameters.longest_word);
    const longestPhrase = Number(contract.parameters.longest_phrase);
    const shortestHalf = Number(contract.parameters.shortest_half);
    // The longest phrase of the vocabulary that the words from `at` on start with, but not all the words.
    const phraseAt = (at) => {
      for (let length = Math.min(longestPhrase, words.length - 1, words.length - at); length > 1; length--) {
        const phrase = words.slice(at, at + length).join("-");
        if (position(index.vocabulary, phrase) !== null) return phrase;
      }
      return null;
    };
    const found = [];
    for (let at = 0; at < words.length; at++) {
      const vocabularyPhrase = phraseAt(at);
      if (vocabularyPhrase !== null) {
        found.push(vocabularyPhrase);
        at += vocabularyPhrase.split("-").length - 1;
        continue;
      }
      const word = words[at], next = words[at + 1];
      if (next !== undefined && letters(word) && letters(next) && isWord(word + next)) {
        const phrase = `${word}-${next}`;
        if (!index.rankOf.has(phrase) && position(index.aliases, phrase) === null && position(index.vocabulary, phrase) === null) {
          found.push(word + next);
          at++;
          continue;
        }
      }
      let halves = [word];
      if (!startsAWord(index, word) && !spelt.stemmed(word).length && !spelt.isReal(word) && spelt.correction(word) === null
          && letters(word) && word.length <= 2 * longestWord) {
        for (let cut = word.length - shortestHalf; cut >= shortestHalf; cut--) {
          if (isWord(word.slice(0, cut)) && isWord(word.slice(cut))) { halves = [word.slice(0, cut), word.slice(cut)]; break; }
        }
      }
      found.push(...halves);
    }
    return found;
  }

  // The best level at which `word` matches each icon (contract.levels names
  // them, best first), with `stemmed` the numbers of the words sharing its stem.
  function wordLevels(index, contract, word, stemmed) {
    const level = contract.levels, NONE = 255;
    const levels = new Uint8Array(index.count).fill(NONE);
    const mark = (lists, first, end, at) => {
      for (let entry = lists.starts[first]; entry < lists.starts[end]; entry++) {
        const rank = lists.entries[entry];
        if (levels[rank] > at) levels[rank] = at;
      }
    };
    const words = index.words;
    const first = lowerBound(words, word), end = lowerBound(words, word + "\x7f", first);
    const whole = [];
    if (first < end && words[first] === word) whole.push(first);
    const plural = word.length >= 3 ? position(words, word + "s") : null;
    if (plural !== null) whole.push(plural);
    const meant = position(index.vocabulary, word);
    const named = meant !== null ? index.listOf(index.vocabularyIcons, meant) : [];
    const meantWords = meant !== null ? Array.from(index.listOf(index.meanings, meant)) : [];
    const markEach = (lists, numbers, at) => { for (const number of numbers) mark(lists, number, number + 1, at); };
    for (const rank of named) levels[rank] = Math.min(levels[rank], level.named);
    markEach(index.slugWordIcons, whole, level.whole_slug_word);
    markEach(index.aliasWordIcons, whole, level.whole_word);
    markEach(index.slugWordIcons, stemmed, level.stem_slug_word);
    markEach(index.aliasWordIcons, stemmed, level.stem_word);
    markEach(index.slugWordIcons, meantWords, level.meant_word);
    markEach(index.aliasWordIcons, meantWords, level.meant_word);
    mark(index.slugWordIcons, first, end, level.slug_word_prefix);
    mark(index.aliasWordIcons, first, end, level.word_prefix);
    mark(index.categoryWordIcons, first, end, level.category_word);
    const span = (lists) => lists.starts[end] - lists.starts[first];
    const size = span(index.slugWordIcons) + span(index.aliasWordIcons) + span(index.categoryWordIcons);
    // How much the word counts beside others: the bits of icons per icon it matches.
    const perIcon = Math.floor(index.count / Math.max(1, size));
    const weight = perIcon ? perIcon.toString(2).length : 0;
    // A phrase's own words, which the query has.
    const parts = word.includes("-") ? word.split("-").map((part) => position(words, part)).filter((at) => at !== null) : [];
    // Whether the word matches the index's word of this number, at any level but a category's.
    const covers = (number) => (first <= number && number < end) || whole.includes(number) || stemmed.includes(number)
      || meantWords.includes(number) || parts.includes(number);
    // Slug words an icon that is about the word starts with: those it matches
    // whole or by its stem, and the first word of the vocabulary's first icon for it.
    const heads = [...whole, ...stemmed].map((number) => words[number]);
    if (named.length) heads.push(index.slugs[named[0]].split("-")[0]);
    return { levels, weight, covers, heads };
  }

  // Which icons the options and the author: words let through, and which
  // deprecated icons only the deprecated option keeps out.
  function allowedBy(index, contract, { deprecated = false, category = null } = {}, authors = []) {
    const count = index.count;
    const passes = new Uint8Array(count).fill(1);
    const keepOnly = (ranks) => {
      const kept = new Uint8Array(count);
      for (const rank of ranks) kept[rank] = 1;
      for (let rank = 0; rank < count; rank++) passes[rank] &= kept[rank];
    };
    if (category !== null) keepOnly(index.listOf(index.categoryIcons, index.categories.indexOf(category)));
    if (authors.length) {
      const named = index.authors.map((name) => {
        const own = wordsOf(name);
        return authors.every((word) => own.some((nameWord) => nameWord.startsWith(word)));
      });
      keepOnly(Array.from(index.authorOf.keys()).filter((rank) => named[index.authorOf[rank]]));
    }
    const allowed = passes.map((pass, rank) => pass && (deprecated || !index.isDeprecated[rank]) ? 1 : 0);
    const hidden = passes.map((pass, rank) => pass && !deprecated && index.isDeprecated[rank] ? 1 : 0);
    return { allowed, hidden };
  }

  // What tessivar_kit.search finds for `query` (all of it), with what it says
  // about it, or an error for a query it refuses.
  function search(index, contract, query, options) {
    if (query.length > contract.longestQuery) return { error: `The query has more than ${contract.longestQuery} characters.` };
    const { words: written, authors } = parse(query, contract.authorPrefix);
    if (!written.length && !authors.length) return { error: "Type a word of letters or digits." };
    const count = index.count;
    const { allowed, hidden } = allowedBy(index, contract, options, authors);
    const result = { found: [], corrected: null, leftOut: null, hiddenDeprecated: 0 };
    if (!written.length) {
      for (let rank = 0; rank < count; rank++) if (allowed[rank]) result.found.push(rank);
      result.hiddenDeprecated = hidden.reduce((sum, flag) => sum + flag, 0);
      return result;
    }
    const spelt = spelling(index, contract);
    const typed = compoundsAsWritten(index, contract, written, spelt);
    const stopWords = new Set(contract.stopWords);
    let fillers = new Set(typed.filter((word) => stopWords.has(word)));
    if (fillers.size === new Set(typed).size) fillers = new Set();
    const used = new Map(), stemmedOf = new Map();
    let meaningful = 0;
    for (const word of new Set(typed)) {
      if (fillers.has(word)) { used.set(word, startsAWord(index, word) ? word : null); continue; }
      if (++meaningful > contract.mostWords) { used.set(word, null); continue; }
      if (word.includes("-")) { used.set(word, word); continue; }
      const stemmed = spelt.stemmed(word);
      if (stemmed.length || startsAWord(index, word)) { used.set(word, word); stemmedOf.set(word, stemmed); }
      else used.set(word, spelt.correction(word));
    }
    const searched = typed.map((word) => used.get(word) || word);
    // A phrase of the vocabulary is one word here, written as typed.
    const asTyped = searched.join(" ").replaceAll("-", " ");
    if (asTyped !== written.join(" ")) result.corrected = asTyped;
    const words = [...new Set([...used].filter(([word, as]) => as && !fillers.has(word)).map(([, as]) => as))];
    const fillerWords = [...used].filter(([word, as]) => as && fillers.has(word)).map(([, as]) => as);
    const cache = new Map();
    const matchOf = (word) => {
      if (!cache.has(word)) cache.set(word, wordLevels(index, contract, word, stemmedOf.get(word) || []));
      return cache.get(word);
    };
    const level = contract.levels, points = contract.points;
    if (!words.length) return result;
    const matches = words.map(matchOf);
    // Whether a word's match has an icon at a level or better.
    const upto = (at, rank) => (match) => match.levels[rank] <= at;
    // Deprecated icons that the same query with deprecated=True would show.
    for (let rank = 0; rank < count; rank++) {
      if (hidden[rank] && matches.some(upto(level.category_word, rank))) result.hiddenDeprecated++;
    }
    const found = [], seen = new Uint8Array(count);
    const take = (rank) => { if (allowed[rank] && !seen[rank]) { seen[rank] = 1; found.push(rank); } };
    const takeWithTwins = (rank) => { for (let twin = rank; twin <= Math.min(rank + index.twinCount[rank], count - 1); twin++) take(twin); };
    // The query as one phrase: as written; led by its first word when that
    // is a filler word, such as a label's verb, without the other filler
    // words; and without its filler words, unless they tell apart icons
    // that match the other words (some such icon has one in its slug);
    // each with a plural "s".
    const every = searched.join("-"), essential = words.join("-");
    const phrases = [every, every + "s"];
    if (fillers.has(typed[0])) {
      const led = [...new Set([searched[0], ...words])].join("-");
      if (!phrases.includes(led)) phrases.push(led, led + "s");
    }
    const fillerMatches = fillerWords.map(matchOf);
    if (essential && !phrases.includes(essential) && !index.slugs.some((_, rank) => matches.every(upto(level.meant_word, rank))
      && fillerMatches.some(upto(level.whole_slug_word, rank)))) phrases.push(essential, essential + "s");
    for (const phrase of phrases) {
      const meant = position(index.vocabulary, phrase), exact = index.rankOf.get(phrase);
      const alias = exact === undefined ? position(index.aliases, phrase) : null;
      if (meant === null && exact === undefined && alias === null) continue;
      if (meant !== null) for (const rank of index.listOf(index.vocabularyIcons, meant)) takeWithTwins(rank);
      if (exact !== undefined) takeWithTwins(exact);
      if (alias !== null) for (const rank of index.listOf(index.aliasIcons, alias)) takeWithTwins(rank);
      break;
    }
    // Icons that match more words first, then by score, then fewer slug
    // words left unmatched, more filler words matched whole, slugs that start
    // with a word matched whole, then rank order (or each icon on its own
    // when the query names a style).
    // A word that only an icon's category matches adds to its score but not
    // to the words it matches; nor does the start of a longer word, for a
    // word that some icon has whole, by its stem or by its meaning.
    const matched = new Uint8Array(count), coordination = new Uint8Array(count), score = new Float64Array(count);
    for (const match of matches) {
      const counted = match.levels.some((at) => at <= level.meant_word) ? level.meant_word : level.category_word - 1;
      for (let rank = 0; rank < count; rank++) {
        const at = match.levels[rank];
        if (at > level.category_word) continue;
        matched[rank] = 1;
        if (at <= counted) coordination[rank]++;
        score[rank] += points[at] * match.weight;
      }
    }
    const heads = new Set(matches.flatMap((match) => match.heads));
    const styleWords = new Set(contract.parameters.style_words.split(" "));
    const ownOrder = words.some((word) => styleWords.has(word));
    // With several words, fewer words of the slug (style words aside) that no word of the query matches.
    const uncovered = (slug) => matches.length < 2 ? 0 : slug.split("-").filter((word) => !styleWords.has(word)
      && !matches.some((match) => match.covers(position(index.words, word)))).length;
    const key = (rank) => {
      const slug = index.slugs[rank];
      return [
        -coordination[rank], -score[rank], uncovered(slug),
        -fillerMatches.filter(upto(level.whole_word, rank)).length,
        heads.has(slug.split("-")[0]) ? 0 : 1,
      ];
    };
    const ranks = [];
    for (let rank = 0; rank < count; rank++) if (matched[rank] && allowed[rank] && !seen[rank]) ranks.push(rank);
    const keys = new Map(ranks.map((rank) => [rank, key(rank)]));
    ranks.sort((a, b) => {
      const order = compareKeys(keys.get(a), keys.get(b));
      if (order || !ownOrder) return order || a - b;
      const slugA = index.slugs[a], slugB = index.slugs[b];
      return (index.baseOf[a] !== a) - (index.baseOf[b] !== b) || slugA.length - slugB.length || (slugA < slugB ? -1 : slugA > slugB ? 1 : 0);
    });
    ranks.forEach(take);
    result.found = found;
    if (found.length) {
      const missed = [...used].filter(([word, as]) => !fillers.has(word) && (as === null || matchOf(as).levels[found[0]] > level.category_word)).map(([word]) => word);
      if (missed.length) result.leftOut = missed.join(" ").replaceAll("-", " ");
    }
    return result;
  }

  return { open, stem, wordsOf };
});
