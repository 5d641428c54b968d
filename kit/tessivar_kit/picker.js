"use strict";
// The icon picker of tessivar_kit.django. It works through events on the
// document, so an input added later (an admin inline's new row) works as
// it appears; the index loads once, when a picker is first used.
(() => {
  const SHOWN = 64, COLUMNS = 8;  // icons in the grid at most, and a row
  const SVG = "http://www.w3.org/2000/svg";
  const loaded = new Map();  // data URL -> promise of { data, search, index }

  function catalogue(url) {
    if (!loaded.has(url)) {
      loaded.set(url, fetch(url).then((response) => {
        if (!response.ok) throw new Error(`${url}: ${response.status}`);
        return response.json();
      }).then((data) => ({ data, ...window.tessivarPickerSearch(data) })));
    }
    return loaded.get(url);
  }

  const isPicker = (element) => element instanceof HTMLInputElement && element.dataset.tessivarPicker !== undefined;

  function partsOf(input) {
    const root = input.closest(".tessivar-picker");
    const list = root.querySelector("[role=listbox]");
    // An admin inline's new row renames ids, not the attributes that name them.
    if (!list.id) list.id = `${input.id || input.name}_icons`;
    input.setAttribute("aria-controls", list.id);
    const preview = root.querySelector(".tessivar-picker-preview"), note = root.querySelector(".tessivar-picker-note");
    return { root, list, preview, note };
  }

  function drawn(data, rank) {
    const svg = document.createElementNS(SVG, "svg");
    svg.setAttribute("viewBox", "0 0 24 24");
    svg.setAttribute("aria-hidden", "true");
    const path = document.createElementNS(SVG, "path");
    path.setAttribute("d", data.paths[rank]);
    svg.append(path);
    return svg;
  }

  // The grid is placed against the window, so that no scrolling or clipping
  // box around the input (an admin form row, a tabular inline) cuts it off.
  let openInput = null;
  function place(input, list) {
    const box = input.getBoundingClientRect();
    list.style.left = `${box.left}px`;
    list.style.top = `${box.bottom + 2}px`;
  }

  function setOpen(input, list, open) {
    if (open) place(input, list);
    openInput = open ? input : openInput === input ? null : openInput;
    list.hidden = !open;
    input.setAttribute("aria-expanded", String(open));
    if (!open) input.removeAttribute("aria-activedescendant");
  }

  function options(list) { return Array.from(list.querySelectorAll("[role=option]")); }

  function activate(input, list, at) {
    const all = options(list);
    all.forEach((option, number) => option.setAttribute("aria-selected", String(number === at)));
    if (at < 0 || !all.length) { input.removeAttribute("aria-activedescendant"); return; }
    input.setAttribute("aria-activedescendant", all[at].id);
    all[at].scrollIntoView({ block: "nearest" });
  }

  async function update(input) {
    const { list, note } = partsOf(input);
    const ticket = (input.tessivarTicket = (input.tessivarTicket || 0) + 1);
    const { data, search, index } = await catalogue(input.dataset.tessivarPicker);
    if (ticket !== input.tessivarTicket) return;
    const started = performance.now();
    const query = input.value.trim();
    const result = query ? search(query, { deprecated: false }) : null;
    const found = result && !result.error ? result.found.slice(0, SHOWN) : [];
    list.replaceChildren(...found.map((rank, at) => {
      const option = document.createElement("div");
      option.setAttribute("role", "option");
      option.setAttribute("aria-selected", "false");
      option.id = `${list.id}-${at}`;
      option.title = index.slugs[rank];
      option.dataset.slug = index.slugs[rank];
      option.dataset.rank = rank;
      option.setAttribute("aria-label", index.slugs[rank]);
      option.append(drawn(data, rank));
      return option;
    }));
    const said = [];
    if (result && !result.error && result.corrected !== null) said.push(`Showing icons for ‘${result.corrected}’.`);
    if (query && !found.length) said.push(result && result.error ? result.error : "No icon matches.");
    list.style.setProperty("--columns", Math.max(1, Math.min(COLUMNS, found.length)));
    note.textContent = said.join(" ");
    setOpen(input, list, found.length > 0);
    performance.measure("tessivar-picker-keystroke", { start: started, end: performance.now() });
  }

  async function pick(input, option) {
    const { list, preview } = partsOf(input);
    const { data } = await catalogue(input.dataset.tessivarPicker);
    input.value = option.dataset.slug;
    preview.replaceChildren(drawn(data, Number(option.dataset.rank)));
    setOpen(input, list, false);
    input.dispatchEvent(new Event("change", { bubbles: true }));
  }

  document.addEventListener("input", (event) => { if (isPicker(event.target)) update(event.target); });

  document.addEventListener("keydown", (event) => {
    const input = event.target;
    if (!isPicker(input)) return;
    const { list } = partsOf(input);
    const all = options(list);
    const at = all.findIndex((option) => option.getAttribute("aria-selected") === "true");
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      if (list.hidden) { update(input); return; }
      const step = event.key === "ArrowDown" ? 1 : -1;
      activate(input, list, at < 0 ? (step > 0 ? 0 : all.length - 1) : (at + step + all.length) % all.length);
    } else if (event.key === "Enter" && !list.hidden && at >= 0) {
      event.preventDefault();
      pick(input, all[at]);
    } else if (event.key === "Escape" && !list.hidden) {
      event.preventDefault();
      setOpen(input, list, false);
    }
  });

  // A press on an icon keeps the focus in the input; the click picks it.
  document.addEventListener("mousedown", (event) => {
    if (event.target.closest && event.target.closest(".tessivar-picker [role=option]")) event.preventDefault();
  });
  document.addEventListener("click", (event) => {
    const option = event.target.closest && event.target.closest(".tessivar-picker [role=option]");
    if (!option) return;
    const input = option.closest(".tessivar-picker").querySelector("input[data-tessivar-picker]");
    pick(input, option);
  });
  const follow = () => {
    if (!openInput) return;
    const { list } = partsOf(openInput);
    if (!list.hidden) place(openInput, list);
  };
  addEventListener("scroll", follow, { capture: true, passive: true });
  addEventListener("resize", follow);
  document.addEventListener("focusout", (event) => {
    if (!isPicker(event.target)) return;
    const { root, list } = partsOf(event.target);
    if (!root.contains(event.relatedTarget)) setOpen(event.target, list, false);
  });
})();
