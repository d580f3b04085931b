// Draws the fleet charts and the fleet map from the JSON that core/charts
// writes (chart_json.h, report.h). Used by the report, where it is inlined,
// and by the statistics view's chart panel, which loads it from the
// program's resources. Needs Chart.js 4 (window.Chart) and, for the map,
// Leaflet 1.9 (window.L); fetches nothing.
(function (global) {
  'use strict';

  var FONT = '"NanumBarunGothic", "NanumGothic", "Nanum Gothic", "Noto Sans CJK KR", sans-serif';
  var COLOURS = ['#2f6db5', '#e07b39', '#3a9e5c', '#b8433f'];
  // The charts drawn in each container, so that drawing one container anew
  // leaves the charts of the others (the report has two) alive.
  var chartsOf = new Map();

  function axis(title, stacked) {
    return {
      stacked: stacked,
      beginAtZero: true,
      title: { display: true, text: title, font: { size: 13, weight: 'bold' } }
    };
  }

  function barSets(chart) {
    return chart.series.map(function (series, i) {
      return { label: series.label, data: series.values, backgroundColor: COLOURS[i % COLOURS.length] };
    });
  }

  function scatterSets(chart) {
    return chart.series.map(function (series, i) {
      var points = series.points.map(function (p) { return { x: p[0], y: p[1] }; });
      if (series.line) {
        return {
          type: 'line', label: series.label, data: points, showLine: true, pointRadius: 0,
          pointStyle: 'line',
          borderColor: '#888888', borderDash: [6, 4], borderWidth: 1, fill: false
        };
      }
      return {
        label: series.label, data: points, pointRadius: 2.5,
        backgroundColor: COLOURS[i % COLOURS.length] + '99', borderWidth: 0
      };
    });
  }

  function config(chart) {
    var scatter = chart.type === 'scatter';
    var stacked = chart.type === 'stackedBar';
    return {
      type: scatter ? 'scatter' : 'bar',
      data: { labels: scatter ? undefined : chart.labels, datasets: scatter ? scatterSets(chart) : barSets(chart) },
      options: {
        animation: false,
        responsive: true,
        maintainAspectRatio: false,
        plugins: {
          title: { display: true, text: chart.title, font: { size: 16, weight: 'bold' } },
          legend: { display: chart.series.length > 1, labels: { usePointStyle: scatter } }
        },
        scales: { x: axis(chart.xTitle, stacked), y: axis(chart.yTitle, stacked) }
      }
    };
  }

  // Replaces what `container` shows by one figure with a canvas per chart of
  // `doc` ({"charts": [...]}); sets container.dataset.drawn to their number.
  // The charts of other containers stay as they are.
  function draw(container, doc) {
    (chartsOf.get(container) || []).forEach(function (c) { c.destroy(); });
    var charts = [];
    chartsOf.set(container, charts);
    container.textContent = '';
    Chart.defaults.font.family = FONT;
    Chart.defaults.font.size = 12;
    doc.charts.forEach(function (chart) {
      var figure = document.createElement('figure');
      figure.className = 'chart';
      figure.id = 'chart-' + chart.id;  // the report's table of contents links it
      figure.dataset.chart = chart.id;
      var canvas = document.createElement('canvas');
      canvas.setAttribute('role', 'img');
      canvas.setAttribute('aria-label', chart.title);
      figure.appendChild(canvas);
      container.appendChild(figure);
      charts.push(new Chart(canvas, config(chart)));
    });
    container.dataset.drawn = String(charts.length);
  }

  // The positions with a margin; without any, the peninsula and the coasts
  // around it.
  function positionBounds(positions) {
    if (positions.length === 0) return L.latLngBounds([32, 120], [44, 134]);
    return L.latLngBounds(positions.map(function (p) { return [p[0], p[1]]; })).pad(0.15);
  }

  // Shows `bounds` on the map. The geography is cut straight at the edges of
  // its box, so while the data lie inside the box the view stays inside it
  // too: no zoom or pan shows a cut edge. Data beyond the box (where there
  // is no geography to draw) leave the view free.
  function frame(map, bounds, geography) {
    var b = geography.bbox;
    var box = L.latLngBounds([b[1], b[0]], [b[3], b[2]]);
    if (box.contains(bounds)) {
      map.setMinZoom(map.getBoundsZoom(box, true));
      map.setMaxBounds(box);
      map.options.maxBoundsViscosity = 1;
    }
    map.fitBounds(bounds);
  }

  // The land and the borders of `geography` as the map's ground.
  function addGeography(map, geography) {
    L.geoJSON(geography, {
      interactive: false,
      style: function (feature) {
        return feature.properties.kind === 'land'
          ? { stroke: false, fillColor: '#efeadc', fillOpacity: 1 }
          : { color: '#8a7f6a', weight: 1, dashArray: '4 3', fill: false };
      }
    }).addTo(map);
  }

  // Draws the positions of `data` ({"positions": [[lat, lon, days], ...]})
  // over `geography` (the land and border GeoJSON) in `container`; sets
  // container.dataset.drawn to the number of positions drawn. `texts` holds
  // the page's words: the one after a count of days ({days: ' days'}).
  function drawMap(container, geography, data, texts) {
    var daysWord = texts.days;
    var map = L.map(container, { attributionControl: false, preferCanvas: true, zoomSnap: 0.25 });
    L.control.attribution({ prefix: 'Leaflet | Natural Earth' }).addTo(map);
    // The view must be set before a vector layer is added, or Leaflet throws.
    frame(map, positionBounds(data.positions), geography);
    addGeography(map, geography);
    data.positions.forEach(function (p) {
      L.circleMarker([p[0], p[1]], {
        radius: Math.min(3 + Math.sqrt(p[2]), 12), color: '#b8433f', weight: 1,
        fillColor: '#e0564f', fillOpacity: 0.6
      }).bindTooltip(p[2] + daysWord).addTo(map);
    });
    L.control.scale({ imperial: false }).addTo(map);
    container.dataset.drawn = String(data.positions.length);
    return map;
  }

  // Draws the route of `data` ({"points": [[lat, lon], ...]}) as one line
  // over `geography`, the first point green and the last red; sets
  // container.dataset.drawn to the number of points drawn. `texts` holds the
  // page's words for the two ends ({start: 'Start', end: 'End'}).
  function drawRoute(container, geography, data, texts) {
    var map = L.map(container, { attributionControl: false, zoomSnap: 0.25 });
    L.control.attribution({ prefix: 'Leaflet | Natural Earth' }).addTo(map);
    frame(map, positionBounds(data.points), geography);
    addGeography(map, geography);
    if (data.points.length > 0) {
      L.polyline(data.points, { color: '#b8433f', weight: 3 }).addTo(map);
      var end = function (p, color, text) {
        L.circleMarker(p, { radius: 6, color: color, weight: 2, fillColor: color, fillOpacity: 0.8 })
          .bindTooltip(text).addTo(map);
      };
      end(data.points[0], '#2e8b57', texts.start);
      end(data.points[data.points.length - 1], '#b22222', texts.end);
    }
    L.control.scale({ imperial: false }).addTo(map);
    container.dataset.drawn = String(data.points.length);
    return map;
  }

  global.VoltarynCharts = { draw: draw, drawMap: drawMap, drawRoute: drawRoute };
})(window);
