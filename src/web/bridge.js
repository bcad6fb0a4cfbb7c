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

    // Helpers called from C++ with JSON-encoded arguments; each returns true when it did its work.
    window.kivra = {
        setBusy: function (on) { busy = !!on; return true; },
        clearHidden1: function () {
            var input = hidden1();
            if (input) input.value = '';
            return !!input;
        },
        setValue: function (id, value) {
            var el = document.getElementById(id);
            if (!el) return false;
            el.value = String(value);
            return true;
        },
        setInnerHtml: function (id, html) {
            var el = id === '' ? document.body : document.getElementById(id);
            if (!el) return false;
            el.innerHTML = String(html);
            return true;
        },
        appendHtml: function (id, html) {
            var el = id === '' ? document.body : document.getElementById(id);
            if (!el) return false;
            el.insertAdjacentHTML('beforeend', String(html));
            return true;
        },
        prependHtml: function (id, html) {
            var el = id === '' ? document.body : document.getElementById(id);
            if (!el) return false;
            el.insertAdjacentHTML('afterbegin', String(html));
            return true;
        },
        setStyle: function (id, property, value) {
            var el = id === '' ? document.body : document.getElementById(id);
            if (!el) return false;
            el.style.setProperty(String(property), String(value));
            return true;
        },
        computedStyle: function (id, property) {
            var el = id === '' ? document.body : document.getElementById(id);
            if (!el) return null;
            return window.getComputedStyle(el).getPropertyValue(String(property));
        },
        // Cells that go on filling the row `rowId` (when given), then whole rows, each as markup:
        // one parse per call however many cells it carries. The markup is parsed in an inert
        // template, so its pictures load lazily (only near the view) once they are in the page.
        // With `clear` the table's rows go first.
        appendTableHtml: function (tableId, rowId, cellsHtml, rowsHtml, clear) {
            var table = document.getElementById(tableId);
            if (!table) return false;
            if (clear) {
                for (var b = 0; b < table.tBodies.length; ++b) table.tBodies[b].textContent = '';
            }
            function parsed(html) {
                var t = document.createElement('template');
                t.innerHTML = String(html);
                var pictures = t.content.querySelectorAll('img');
                for (var i = 0; i < pictures.length; ++i) pictures[i].loading = 'lazy';
                return t.content;
            }
            if (rowId) {
                var tr = document.getElementById(String(rowId));
                if (!tr) return false;
                if (cellsHtml) tr.appendChild(parsed(cellsHtml));
            }
            var body = table.tBodies.length ? table.tBodies[0] : table;
            if (rowsHtml) body.appendChild(parsed(rowsHtml));
            return true;
        },
        // Rows as markup put just before the row `rowId` (or the row of the cell `rowId`), in one parse, their pictures lazy.
        insertRowsBefore: function (rowId, rowsHtml) {
            var anchor = document.getElementById(String(rowId));
            // A cell's id stands for its row.
            if (anchor && anchor.tagName !== 'TR' && anchor.closest) anchor = anchor.closest('tr');
            if (!anchor || !anchor.parentNode) return false;
            var t = document.createElement('template');
            t.innerHTML = String(rowsHtml);
            var pictures = t.content.querySelectorAll('img');
            for (var i = 0; i < pictures.length; ++i) pictures[i].loading = 'lazy';
            anchor.parentNode.insertBefore(t.content, anchor);
            return true;
        },
        // Tick boxes whose id starts with `prefix`: the ids of the ticked ones and whether all are.
        checkedByPrefix: function (prefix) {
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
            var el = id === '' ? document.body : document.getElementById(id);
            return el ? el.innerHTML : null;
        },
        documentHtml: function () {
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
