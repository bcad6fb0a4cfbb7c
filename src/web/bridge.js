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
        // rows: [{id, create, className, vAlign, cells: [{html, className, padding, colSpan}]}]
        appendTableRows: function (tableId, rows) {
            var table = document.getElementById(tableId);
            if (!table) return false;
            var body = table.tBodies.length ? table.tBodies[0] : table;
            for (var i = 0; i < rows.length; ++i) {
                var row = rows[i];
                var tr;
                if (row.create) {
                    tr = body.insertRow(-1);
                    tr.id = String(row.id);
                    if (row.className) tr.className = String(row.className);
                    if (row.vAlign) tr.vAlign = String(row.vAlign);
                } else {
                    tr = document.getElementById(String(row.id));
                    if (!tr) return false;
                }
                var cells = row.cells || [];
                for (var c = 0; c < cells.length; ++c) {
                    var td = tr.insertCell(-1);
                    if (cells[c].className) td.className = String(cells[c].className);
                    if (cells[c].padding) td.style.padding = String(cells[c].padding);
                    if (cells[c].colSpan) td.colSpan = Number(cells[c].colSpan);
                    td.innerHTML = String(cells[c].html || '');
                }
            }
            return true;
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
