// Usage: node clip_geography.js TOPOJSON_CLIENT COUNTRIES_10M_JSON > korea.geojson
//
// Cuts Korea and its neighbours out of world-atlas's countries-10m.json
// (Natural Earth 1:10m admin-0 countries as TopoJSON) and writes them as one
// GeoJSON FeatureCollection with two features:
//   {"kind": "land"}    MultiPolygon, the land clipped to the box
//   {"kind": "border"}  MultiLineString, the borders between countries
// Lines are thinned with a tolerance of 0.006 degrees (about 0.6 km, below
// what a 1:10m map shows) and coordinates rounded to 4 decimals, which keeps
// the file under 180 KB. TOPOJSON_CLIENT is the path of topojson-client's
// dist/topojson-client.js. Run by tools/web_libs/update.
'use strict';

const fs = require('fs');

// West, south, east, north in degrees: the Korean peninsula amid eastern
// China from Shanghai to Manchuria, Russia's Primorye and Sakhalin, and Japan
// from Kyushu to Hokkaido. A map of Korean days never reaches the box's
// edges, where the land is cut straight (charts.js keeps the view inside).
const kBox = [112, 24, 150, 50];
const kDecimals = 4;
const kTolerance = 0.006;

function round(value) {
  const factor = 10 ** kDecimals;
  return Math.round(value * factor) / factor;
}

// Sutherland-Hodgman against one side of the box. `inside` tells whether a
// point lies on the kept side, `cross` where a segment meets the side.
function clipRingSide(ring, inside, cross) {
  const out = [];
  for (let i = 0; i < ring.length; ++i) {
    const current = ring[i];
    const previous = ring[(i + ring.length - 1) % ring.length];
    if (inside(current)) {
      if (!inside(previous)) out.push(cross(previous, current));
      out.push(current);
    } else if (inside(previous)) {
      out.push(cross(previous, current));
    }
  }
  return out;
}

function atX(x) {
  return (a, b) => [x, a[1] + ((b[1] - a[1]) * (x - a[0])) / (b[0] - a[0])];
}
function atY(y) {
  return (a, b) => [a[0] + ((b[0] - a[0]) * (y - a[1])) / (b[1] - a[1]), y];
}

// A ring (first point repeated last) clipped to the box. The result may run
// along the box's edge where the land leaves it; it is filled, never stroked.
function clipRing(ring) {
  const [west, south, east, north] = kBox;
  let points = ring.slice(0, -1);
  points = clipRingSide(points, (p) => p[0] >= west, atX(west));
  points = clipRingSide(points, (p) => p[0] <= east, atX(east));
  points = clipRingSide(points, (p) => p[1] >= south, atY(south));
  points = clipRingSide(points, (p) => p[1] <= north, atY(north));
  return points;
}

// Rounded points without repeats; a ring is closed again afterwards.
function roundedPoints(points) {
  points = simplified(points);
  const out = [];
  for (const p of points) {
    const q = [round(p[0]), round(p[1])];
    const last = out[out.length - 1];
    if (!last || last[0] !== q[0] || last[1] !== q[1]) out.push(q);
  }
  return out;
}

// Ramer-Douglas-Peucker: drops the points that lie within kTolerance degrees
// of the segment between the kept points around them.
function simplified(points) {
  if (points.length < 3) return points;
  const keep = new Uint8Array(points.length);
  keep[0] = keep[points.length - 1] = 1;
  const stack = [[0, points.length - 1]];
  while (stack.length > 0) {
    const [first, last] = stack.pop();
    let worst = -1, worstDistance = kTolerance;
    for (let i = first + 1; i < last; ++i) {
      const d = distanceToSegment(points[i], points[first], points[last]);
      if (d > worstDistance) {
        worst = i;
        worstDistance = d;
      }
    }
    if (worst < 0) continue;
    keep[worst] = 1;
    stack.push([first, worst], [worst, last]);
  }
  return points.filter((_, i) => keep[i]);
}

function distanceToSegment(p, a, b) {
  const dx = b[0] - a[0], dy = b[1] - a[1];
  const length2 = dx * dx + dy * dy;
  let t = length2 === 0 ? 0 : ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2;
  t = Math.max(0, Math.min(1, t));
  return Math.hypot(p[0] - (a[0] + t * dx), p[1] - (a[1] + t * dy));
}

// Polygons clipped to the box; one whose outer ring falls outside is dropped
// with its holes.
function clipPolygons(polygons) {
  const out = [];
  for (const polygon of polygons) {
    const rings = [];
    for (const ring of polygon) {
      const clipped = roundedPoints(clipRing(ring));
      if (clipped.length < 3) {
        if (rings.length === 0) break;
        continue;
      }
      clipped.push(clipped[0]);
      rings.push(clipped);
    }
    if (rings.length > 0) out.push(rings);
  }
  return out;
}

// Liang-Barsky: the part of segment a-b inside the box, or null.
function clipSegment(a, b) {
  const [west, south, east, north] = kBox;
  const dx = b[0] - a[0], dy = b[1] - a[1];
  let t0 = 0, t1 = 1;
  const sides = [[-dx, a[0] - west], [dx, east - a[0]], [-dy, a[1] - south], [dy, north - a[1]]];
  for (const [p, q] of sides) {
    if (p === 0) {
      if (q < 0) return null;
    } else {
      const t = q / p;
      if (p < 0) t0 = Math.max(t0, t);
      else t1 = Math.min(t1, t);
      if (t0 > t1) return null;
    }
  }
  return [[a[0] + t0 * dx, a[1] + t0 * dy], [a[0] + t1 * dx, a[1] + t1 * dy], t1 < 1];
}

// Each line cut into the pieces that lie inside the box.
function clipLines(lines) {
  const out = [];
  for (const line of lines) {
    let piece = null;
    for (let i = 1; i < line.length; ++i) {
      const segment = clipSegment(line[i - 1], line[i]);
      if (!segment) {
        piece = null;
        continue;
      }
      if (!piece) {
        piece = [segment[0]];
        out.push(piece);
      }
      piece.push(segment[1]);
      if (segment[2]) piece = null;  // the line leaves the box here
    }
  }
  return out.map(roundedPoints).filter((piece) => piece.length >= 2);
}

function polygonsOf(geometry) {
  if (geometry.type === 'Polygon') return [geometry.coordinates];
  if (geometry.type === 'MultiPolygon') return geometry.coordinates;
  return [];
}

function main(argv) {
  if (argv.length !== 2) {
    process.stderr.write('Usage: node clip_geography.js TOPOJSON_CLIENT COUNTRIES_10M_JSON\n');
    process.exit(2);
  }
  const topojson = require(argv[0]);
  const topology = JSON.parse(fs.readFileSync(argv[1], 'utf8'));
  const land = topojson.feature(topology, topology.objects.land);
  const landPolygons = (land.type === 'FeatureCollection' ? land.features : [land])
      .flatMap((feature) => polygonsOf(feature.geometry));
  const borders = topojson.mesh(topology, topology.objects.countries, (a, b) => a !== b);
  const collection = {
    type: 'FeatureCollection',
    bbox: kBox,
    features: [
      {type: 'Feature', properties: {kind: 'land'},
       geometry: {type: 'MultiPolygon', coordinates: clipPolygons(landPolygons)}},
      {type: 'Feature', properties: {kind: 'border'},
       geometry: {type: 'MultiLineString', coordinates: clipLines(borders.coordinates)}},
    ],
  };
  process.stdout.write(JSON.stringify(collection) + '\n');
}

main(process.argv.slice(2));
