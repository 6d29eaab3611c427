"""Small builders for the game's scene files (see platform/core/SceneLoader.hpp for the format)."""

import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.path.join(ROOT, "assets")


def obj(name, components=(), children=(), **keys):
    o = {"name": name}
    o.update({k: v for k, v in keys.items() if v is not None})
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def inst(template, name=None, overrides=None, **keys):
    o = {"template": template}
    if name:
        o["name"] = name
    o.update({k: v for k, v in keys.items() if v is not None})
    if overrides:
        o["overrides"] = overrides
    return o


def comp(type_, fields=None, **keys):
    c = {"type": type_}
    c.update(keys)
    if fields:
        c["fields"] = fields
    return c


def mesh(mesh_name, material, shadows=True):
    return comp("MeshRenderer", {"mesh": "mesh:" + mesh_name, "materials": [material], "castShadows": shadows})


def box(name, material, position, scale, rotation=None, shape="bevelBox", shadows=True, **keys):
    return obj(name, [mesh(shape, material, shadows)], position=position, scale=scale, rotation=rotation, **keys)


# ---- user interface -----------------------------------------------------------------------------


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), anchor_max=None):
    return comp(
        "RectTransform",
        {
            "anchorMin": list(anchor),
            "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot),
            "anchoredPosition": list(pos),
            "sizeDelta": list(size),
        },
    )


def fill():
    """A rectangle covering its parent."""
    return rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))


def text(value, size=48, color="#FFFFFF", align="MiddleCenter", raycast=False):
    return comp("Text", {"text": value, "fontSize": size, "color": color, "alignment": align, "raycastTarget": raycast})


def image(color, shape="RoundedRect", radius=24, raycast=False):
    f = {"color": color, "raycastTarget": raycast, "shape": shape}
    if shape == "RoundedRect":
        f["cornerRadius"] = radius
    return comp("Image", f)


def button(calls, pressed=(0.82, 0.82, 0.82, 1)):
    return comp("Button", {"onClick": calls, "pressedColor": list(pressed)})


def call(target, component, operation, arg=None):
    c = {"target": target, "component": component, "call": operation}
    if arg is not None:
        c["arg"] = arg
    return c


def label(name, value, anchor, pos, size, font=48, color="#FFFFFF", shadow=None, align="MiddleCenter", **keys):
    """A text, with an optional drop shadow drawn first (a darker copy a few units lower)."""
    out = []
    if shadow:
        out.append(obj(name + " Shadow", [rect(anchor, (pos[0] + 5, pos[1] - 7), size), text(value, font, shadow, align)]))
    out.append(obj(name, [rect(anchor, pos, size), text(value, font, color, align)], **keys))
    return out


def round_button(name, caption, anchor, pos, size, color, calls, font=64, caption_color="#FFFFFF", radius=None,
                 shadow="#00000040", **keys):
    """A rounded button with a darker base under it, so it reads as something to press."""
    radius = radius if radius is not None else min(size) * 0.45
    base = obj(name + " Base", [rect(anchor, (pos[0], pos[1] - 12), size), image(shadow, radius=radius)])
    face = obj(
        name,
        [rect(anchor, pos, size), image(color, radius=radius, raycast=True), button(calls)],
        [obj("Caption", [fill(), text(caption, font, caption_color)])],
        **keys,
    )
    return [base, face]


def canvas(name, children, sort=0, components_extra=(), **keys):
    return obj(
        name,
        [comp("Canvas", {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5, "sortOrder": sort}),
         comp("RectTransform"), *components_extra],
        children,
        **keys,
    )


# ---- files --------------------------------------------------------------------------------------


def write_json(rel_path, data):
    path = os.path.join(ASSETS, rel_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def material(rel_path, base, emission=(0, 0, 0), shader="lit", extra=None):
    m = {"shader": shader, "colors": {"_BaseColor": base, "_EmissionColor": list(emission) + [1]}, "keywords": ["_EMISSION"]}
    if extra:
        m.update(extra)
    write_json(rel_path, m)
    return rel_path
