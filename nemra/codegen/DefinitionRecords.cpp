// The records of the definition nodes in the binary syntax-tree format:
// classes, enums, extensions, functions and overload sets, interface
// functions, properties, variables, parameters, captures and function
// literals. Stored trees have passed the checks; where the checks rewrote a
// definition (a coroutine's state machine, a literal's closure class, an
// automatic property's backing variable) the writer stores the form as
// written, so reading and checking the stream again rebuilds the rest.

#include "nemra/ast/NameTable.h"
#include "nemra/codegen/TreeRecords.h"

namespace {

template <class IO>
void Record(IO& io, Held<IO, ClassDef>& cls) {
  // A class read from a stream is script code, never an engine class.
  if constexpr (IO::kReads) cls.isBuiltin = 0;
  io.Name(cls.nameId);
  if (io.Since(kTreeVersionYieldAndSealed)) io.Byte(cls.isSealed);
  if (io.Since(kTreeVersionStructFlag)) io.Byte(cls.isStruct);
  io.Byte(cls.isInterface);
  io.NodeList(cls.interfaceFunctions);
  io.NodeList(cls.properties);
  io.NodeList(cls.variables);  // backing variables are not stored (VariableFrame)
  io.NodeList(cls.functions);
  io.Child(cls.constructors);
  io.Child(cls.destructor);
  io.Child(cls.staticConstructor);
  io.Child(cls.staticDestructor);
  if (io.Since(kTreeVersionTypedBases)) {
    io.TypeList(cls.bases);
    io.NodeList(cls.interfaceProperties);
  } else if constexpr (IO::kReads) {
    // Older streams name the bases: each is a class reference.
    std::vector<std::string> baseNames;
    io.StringList(baseNames);
    for (const std::string& name : baseNames) {
      cls.bases.push_back(TypeDesc::Named(kNemraKindClass, static_cast<int16_t>(InternName(name))));
    }
  }
  io.NameList(cls.typeParameters);
}

template <class IO>
void Record(IO& io, Held<IO, EnumDef>& enumDef) {
  io.Name(enumDef.nameId);
  if constexpr (IO::kReads) {
    int32_t count = 0;
    io.Int32(count);
    // Signed: a count of 0 or less holds no members.
    for (int32_t i = 0; i < count && io.Ok(); ++i) {
      std::string name;
      int32_t value = 0;
      io.String(name);
      io.Int32(value);
      if (io.Ok()) enumDef.AddValue(std::move(name), value);
    }
  } else {
    io.Int32(static_cast<int32_t>(enumDef.values.size()));
    for (const EnumValue& member : enumDef.values) {
      io.String(member.name);
      io.Int32(member.value);
    }
  }
}

// The extension's own declaration range goes into the frame. A read
// extension carries it as its node range (its own stays none), which is
// then written again.
bool ExtensionFrame(const INode& node, TokenRange& range) {
  const auto& extension = static_cast<const ExtensionDef&>(node);
  range = extension.sourceRange != TokenRangeNone() ? extension.sourceRange : extension.range;
  return true;
}

template <class IO>
void Record(IO& io, Held<IO, ExtensionDef>& extension) {
  io.String(extension.extendedType);
  if (io.Since(kTreeVersionTypedBases)) io.StringList(extension.typeParameters);
  io.NodeList(extension.functions);
}

template <class IO>
void Record(IO& io, Held<IO, FunctionDef>& function) {
  io.Int32(function.functionKind);
  io.Name(function.nameId);
  if constexpr (IO::kReads) {
    if (io.Since(kTreeVersionTypedBases)) {
      int32_t virtuality = 0;
      io.Int32(virtuality);
      function.virtualMode = static_cast<uint8_t>(virtuality);
    } else {
      // Two flags, "virtual" then "override"; "abstract" has no old form.
      uint8_t isVirtual = 0;
      uint8_t isOverride = 0;
      io.Byte(isVirtual);
      io.Byte(isOverride);
      function.virtualMode = isVirtual ? kVirtualVirtual : isOverride ? kVirtualOverride : kVirtualNone;
    }
  } else {
    io.Int32(function.virtualMode);
  }
  io.Byte(function.isStatic);
  io.NodeList(function.params);
  io.Entries(function.initialisers, [&io](auto& entry) {
    io.Name(entry.nameId);
    io.NodeList(entry.arguments);
  });
  io.NameList(function.typeParameters);
  io.Type(function.returnType);
  if constexpr (IO::kReads) {
    io.Child(function.body);
  } else {
    // A coroutine is stored with its body as written, not as the state
    // machine the checks lowered it into.
    io.Node(function.preLoweringBody ? function.preLoweringBody.get() : function.body.get());
  }
}

template <class IO>
void Record(IO& io, Held<IO, OverloadNode>& set) {
  if constexpr (IO::kReads) {
    io.Entries(set.functions, [&io](FunctionDef*& entry) {
      std::unique_ptr<FunctionDef> function;
      io.Child(function);
      entry = function.release();  // the set owns its functions
    });
  } else {
    io.Entries(set.functions, [&io](const FunctionDef* function) { io.Node(function); });
  }
}

template <class IO>
void Record(IO& io, Held<IO, IFunctionDef>& function) {
  io.Name(function.nameId);
  io.NodeList(function.params);
  io.Type(function.returnType);
}

template <class IO>
void Record(IO& io, Held<IO, FieldDef>& property) {
  io.Type(property.type);
  io.Name(property.nameId);
  io.Byte(property.isVirtual);
  io.Byte(property.isOverride);
  io.Byte(property.isStatic);
  io.Byte(property.isAuto);
  io.Byte(property.isReadOnly);
  io.Child(property.getter);
  io.Child(property.setter);
}

template <class IO>
void Record(IO& io, Held<IO, IFieldDef>& property) {
  io.Name(property.nameId);
  io.Type(property.type);
  // Stored as read-only: 1 when the interface declares no setter.
  if constexpr (IO::kReads) {
    uint8_t readOnly = 0;
    io.Byte(readOnly);
    property.hasSetter = readOnly ? 0 : 1;
  } else {
    io.Byte(property.hasSetter ? 0 : 1);
  }
}

// The backing variable of an automatic property is not stored: the
// declaration pass makes it again.
bool VariableFrame(const INode& node, TokenRange& range) {
  range = node.range;
  return !static_cast<const VariableDef&>(node).isBacking;
}

template <class IO>
void Record(IO& io, Held<IO, VariableDef>& variable) {
  io.Type(variable.type);
  io.Name(variable.nameId);
  io.Child(variable.initialiser);
  io.Byte(variable.isStatic);
  io.Int32(variable.mode);
  io.Byte(variable.isOutlet);
}

template <class IO>
void Record(IO& io, Held<IO, bpParam>& param) {
  io.Type(param.type);
  io.Name(param.nameId);
}

template <class IO>
void Record(IO& io, Held<IO, bpCapture>& capture) {
  io.Name(capture.nameId);
  io.Byte(capture.hasModifier);
  io.Int32(capture.mode);
}

template <class IO>
void Record(IO& io, Held<IO, FunctionNode>& literal) {
  if constexpr (IO::kReads) {
    io.Child(literal.body);
  } else {
    // A literal lowered into its closure class is stored with its body as
    // written, which now sits in that class.
    const INode* lowered = literal.LoweredBody();
    io.Node(lowered ? lowered : literal.body.get());
  }
  io.NodeList(literal.params);
  io.NodeList(literal.captures);
  io.Type(literal.returnType);
}

}  // namespace

void AddDefinitionRecords(TTreeRecordTable& table) {
  CORV_TREE_RECORD(table, ClassDef, ClassDef);
  CORV_TREE_RECORD(table, EnumDef, EnumDef);
  CORV_TREE_RECORD(table, ExtensionDef, ExtensionDef);
  table[static_cast<int>(TNodeKind::ExtensionDef)].frame = ExtensionFrame;
  CORV_TREE_RECORD(table, FunctionDef, FunctionDef);
  CORV_TREE_RECORD(table, Overload, OverloadNode);
  CORV_TREE_RECORD(table, IFunctionDef, IFunctionDef);
  CORV_TREE_RECORD(table, FieldDef, FieldDef);
  CORV_TREE_RECORD(table, IFieldDef, IFieldDef);
  CORV_TREE_RECORD(table, VariableDef, VariableDef);
  table[static_cast<int>(TNodeKind::VariableDef)].frame = VariableFrame;
  CORV_TREE_RECORD(table, Param, bpParam);
  CORV_TREE_RECORD(table, Capture, bpCapture);
  CORV_TREE_RECORD(table, Function, FunctionNode);
}
