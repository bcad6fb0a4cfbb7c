// Runs in the program's isolated script world of every page, before the page's own content.
// The DOM is shared with the page, the script variables are not: the page cannot reach this code.
(function () {
    'use strict';
    var bridge = null;
    var busy = false;
    var pending = [];  // events before the channel is up, sent in order once it is

    function send(slot, args) {
        if (bridge) bridge[slot].apply(bridge, args);
        else if (pending.length < 100) pending.push([slot, args]);
    }

    function idOf(node) {
        return node && typeof node.id === 'string' ? node.id : '';
    }
    function hidden1() {
        var input = document.getElementById('Hidden1');
        return input ? input : null;
    }

    // Markup parsed in an inert template, so its pictures load lazily (only near the view) once
    // they are in the page.
    function parsedMarkup(html) {
        var t = document.createElement('template');
        t.innerHTML = String(html);
        var pictures = t.content.querySelectorAll('img');
        for (var i = 0; i < pictures.length; ++i) pictures[i].loading = 'lazy';
        return t.content;
    }

    // Rows held as markup behind a placeholder row of about their height, parsed when they come
    // near the view or the page is idle: thousands of rows show at once, and the page parses them
    // in slices rather than in one long step. Whatever reads or changes the document beyond that
    // completes them first.
    var deferred = [];  // {placeholder, html} in page order
    var watcher = null;
    var idleAsked = false;
    var rowHeight = 160;
    var columns = 1;

    function completeSlice(slice) {
        var at = deferred.indexOf(slice);
        if (at < 0) return;
        deferred.splice(at, 1);
        if (watcher) watcher.unobserve(slice.placeholder);
        if (slice.placeholder.isConnected) slice.placeholder.replaceWith(parsedMarkup(slice.html));
    }
    function completeDeferred() {
        while (deferred.length) completeSlice(deferred[0]);
    }
    // Slices whose placeholder left the page (a table emptied or replaced) are dropped.
    function dropDetached() {
        deferred = deferred.filter(function (slice) {
            if (slice.placeholder.isConnected) return true;
            if (watcher) watcher.unobserve(slice.placeholder);
            return false;
        });
    }
    // While the page is idle, slices go in a few at a time: about two frames of work per task, so
    // the page still answers and paints between them.
    var idleTimer = 0;
    function completeWhenIdle() {
        idleAsked = false;
        var start = performance.now();
        do {
            completeSlice(deferred[0]);
        } while (deferred.length && performance.now() - start < 30);
        askIdle();
    }
    function askIdle() {
        if (idleAsked || !deferred.length) return;
        idleAsked = true;
        window.requestIdleCallback(completeWhenIdle, { timeout: 100 });
    }
    // Idle work starts once rows stop coming: it would only hold up the next call's answer.
    function askIdleWhenQuiet() {
        window.clearTimeout(idleTimer);
        idleTimer = window.setTimeout(askIdle, 300);
    }
    function watch(slice) {
        if (!watcher) {
            // A screen's height above and below the view: a slice is in before it scrolls in.
            watcher = new IntersectionObserver(function (entries) {
                for (var i = 0; i < entries.length; ++i) {
                    if (!entries[i].isIntersecting) continue;
                    for (var s = 0; s < deferred.length; ++s) {
                        if (deferred[s].placeholder === entries[i].target) {
                            completeSlice(deferred[s]);
                            break;
                        }
                    }
                }
            }, { rootMargin: '100% 0px' });
        }
        watcher.observe(slice.placeholder);
    }
    // An element by id (empty: the body); one inside rows not yet parsed is found after they are.
    function byId(id) {
        if (id === '') return document.body;
        var el = document.getElementById(String(id));
        if (!el && deferred.length) {
            completeDeferred();
            el = document.getElementById(String(id));
        }
        return el;
    }

    // Helpers called from C++ with JSON-encoded arguments; each returns true when it did its work.
    window.kivra = {
        setBusy: function (on) { busy = !!on; return true; },
        clearHidden1: function () {
            var input = hidden1();
            if (input) input.value = '';
            return !!input;
        },
        setValue: function (id, value) {
            var el = byId(id);
            if (!el) return false;
            el.value = String(value);
            return true;
        },
        setInnerHtml: function (id, html) {
            var el = byId(id);
            if (!el) return false;
            el.innerHTML = String(html);
            dropDetached();
            return true;
        },
        appendHtml: function (id, html) {
            var el = byId(id);
            if (!el) return false;
            el.insertAdjacentHTML('beforeend', String(html));
            return true;
        },
        prependHtml: function (id, html) {
            var el = byId(id);
            if (!el) return false;
            el.insertAdjacentHTML('afterbegin', String(html));
            return true;
        },
        setStyle: function (id, property, value) {
            var el = byId(id);
            if (!el) return false;
            el.style.setProperty(String(property), String(value));
            return true;
        },
        computedStyle: function (id, property) {
            var el = byId(id);
            if (!el) return null;
            return window.getComputedStyle(el).getPropertyValue(String(property));
        },
        // Cells that go on filling the row `rowId` (when given), then whole rows, each as markup:
        // one parse per call however many cells it carries, their pictures lazy. With `clear` the
        // table's rows go first.
        appendTableHtml: function (tableId, rowId, cellsHtml, rowsHtml, clear) {
            var table = document.getElementById(tableId);
            if (!table) return false;
            if (clear) {
                for (var b = 0; b < table.tBodies.length; ++b) table.tBodies[b].textContent = '';
                dropDetached();
            }
            if (rowId) {
                var tr = byId(rowId);
                if (!tr) return false;
                if (cellsHtml) tr.appendChild(parsedMarkup(cellsHtml));
            }
            var body = table.tBodies.length ? table.tBodies[0] : table;
            if (rowsHtml) body.appendChild(parsedMarkup(rowsHtml));
            return true;
        },
        // Whole rows into the table's body as slices of markup ([markup, row count] each), parsed
        // later (see `deferred` above); the page shows each slice's room at once.
        deferTableRows: function (tableId, slices) {
            var table = document.getElementById(tableId);
            if (!table) return false;
            var body = table.tBodies.length ? table.tBodies[0] : table;
            // The room of a row as the rows already there take it (most are not laid out yet
            // either: they take the room the style sheet gives them), measured while no slice
            // is waiting.
            if (!deferred.length) {
                var rows = body.rows.length;
                rowHeight = rows ? Math.max(1, body.offsetHeight / rows) : 160;
                columns = rows ? Math.max(1, body.rows[0].cells.length) : 1;
            }
            for (var i = 0; i < slices.length; ++i) {
                var placeholder = document.createElement('tr');
                var room = document.createElement('td');
                room.colSpan = columns;
                room.style.height = Math.round(rowHeight * Number(slices[i][1])) + 'px';
                placeholder.appendChild(room);
                body.appendChild(placeholder);
                var slice = { placeholder: placeholder, html: String(slices[i][0]) };
                deferred.push(slice);
                watch(slice);
            }
            askIdleWhenQuiet();
            return true;
        },
        // Rows not yet parsed go in now.
        completeDeferredRows: function () {
            completeDeferred();
            return true;
        },
        // Rows as markup put just before the row `rowId` (or the row of the cell `rowId`), in one parse, their pictures lazy.
        insertRowsBefore: function (rowId, rowsHtml) {
            var anchor = byId(rowId);
            // A cell's id stands for its row.
            if (anchor && anchor.tagName !== 'TR' && anchor.closest) anchor = anchor.closest('tr');
            if (!anchor || !anchor.parentNode) return false;
            anchor.parentNode.insertBefore(parsedMarkup(rowsHtml), anchor);
            return true;
        },
        // Tick boxes whose id starts with `prefix`: the ids of the ticked ones and whether all are.
        checkedByPrefix: function (prefix) {
            completeDeferred();
            var boxes = document.querySelectorAll('input[type=checkbox]');
            var ticked = [];
            var count = 0;
            for (var i = 0; i < boxes.length; ++i) {
                if (boxes[i].id.indexOf(String(prefix)) !== 0) continue;
                ++count;
                if (boxes[i].checked) ticked.push(boxes[i].id);
            }
            return { ticked: ticked, count: count };
        },
        // Ticks or unticks every box whose id starts with `prefix`; gives their ids.
        setCheckedByPrefix: function (prefix, on) {
            completeDeferred();
            var boxes = document.querySelectorAll('input[type=checkbox]');
            var ids = [];
            for (var i = 0; i < boxes.length; ++i) {
                if (boxes[i].id.indexOf(String(prefix)) !== 0) continue;
                boxes[i].checked = !!on;
                ids.push(boxes[i].id);
            }
            return ids;
        },
        innerHtml: function (id) {
            completeDeferred();
            var el = byId(id);
            return el ? el.innerHTML : null;
        },
        documentHtml: function () {
            completeDeferred();
            return document.documentElement ? document.documentElement.outerHTML : null;
        }
    };

    // Bubble phase: the element's own onclick has written Hidden1 already.
    document.addEventListener('click', function (event) {
        var input = hidden1();
        var value = input ? String(input.value) : '';
        if (busy) {
            event.preventDefault();
            if (input) input.value = '';
            return;
        }
        send('reportClick', [value, idOf(event.target)]);
    }, false);
    document.addEventListener('keyup', function (event) {
        send('reportKeyUp', [Number(event.keyCode) | 0, idOf(event.target)]);
    }, true);
    document.addEventListener('focusin', function (event) {
        send('reportFocus', [true, idOf(event.target)]);
    }, true);
    document.addEventListener('focusout', function (event) {
        send('reportFocus', [false, idOf(event.target)]);
    }, true);

    // Pages without the program's channel (the sign-in dialog) get the helpers and nothing else.
    if (typeof qt === 'undefined' || !qt.webChannelTransport) return;
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.kivraBridge || null;
        if (!bridge) return;
        for (var i = 0; i < pending.length; ++i)
            bridge[pending[i][0]].apply(bridge, pending[i][1]);
        pending = [];
    });
})();
